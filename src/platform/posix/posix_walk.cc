#include "platform/posix/posix_walk.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/posix_system_calls.h"

namespace logtally::platform {

namespace {

constexpr int kMostLinks = 40;  // as the kernel follows at most

// The state of one walk: the directory reached, its path, and the text of
// the path still to walk. The two texts start empty: only what a text holds
// up to its zero is ever read, so their buffers are not cleared (each walk
// would otherwise copy 8 KiB of zeros).
struct Walk {
  Walk() {
    at[0] = '\0';
    remaining[0] = '\0';
  }
  int directory = -1;
  char at[kPathCapacity];
  char remaining[kPathCapacity];
  int links = 0;
  bool checked = false;
  RootRefusal* refusal = nullptr;
};

// Copies the text `from` with its terminating zero (not the whole buffer:
// a walk takes a step for each component).
void CopyText(char* to, const char* from) {
  std::memcpy(to, from, std::strlen(from) + 1);
}

int OpenDirectoryAt(int from, const char* name) {
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = openat(from, name, flags);
  // A directory that may be passed through but not listed.
  if (fd < 0 && errno == EACCES) fd = OpenToPassThrough(from, name, flags);
  return fd;
}

// Makes `fd` (whose path is walk.at) the directory reached, after checking
// it where the walk checks. 0 or the errno.
int Enter(Walk& walk, int fd) {
  if (walk.checked) {
    struct stat info;
    if (fstat(fd, &info) != 0) {
      const int error = errno;
      close(fd);
      return error;
    }
    if (DirectoryUnsafeForRoot(fd, info, walk.at, walk.refusal)) {
      close(fd);
      return EACCES;
    }
  }
  if (walk.directory >= 0) close(walk.directory);
  walk.directory = fd;
  return 0;
}

bool SameDirectory(int a, int b) {
  struct stat infoA;
  struct stat infoB;
  return fstat(a, &infoA) == 0 && fstat(b, &infoB) == 0 &&
         infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

// The directory above the current one that is its own parent; -1 when the
// way up cannot be opened.
int ClimbToTheRoot() {
  int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd >= 0) {
    const int up = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (up < 0 || SameDirectory(fd, up)) {
      if (up >= 0) close(up);
      return up >= 0 ? fd : (close(fd), -1);
    }
    close(fd);
    fd = up;
  }
  return -1;
}

// The root directory as the kernel has it for this process: an emulator
// that maps "/" to a directory tree of its own (qemu-user's -L) leaves
// /proc/self/root and ".." alone. "/" itself when neither can be opened.
int EnterRoot(Walk& walk) {
  std::memcpy(walk.at, "/", 2);
  int fd = open("/proc/self/root", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fd = ClimbToTheRoot();
  if (fd < 0) fd = OpenDirectoryAt(AT_FDCWD, "/");
  return fd < 0 ? errno : Enter(walk, fd);
}

// Appends "/" and `name` to walk.at, or drops its last component for "..".
int Append(Walk& walk, const char* name) {
  size_t length = std::strlen(walk.at);
  if (std::strcmp(name, "..") == 0) {
    char* slash = std::strrchr(walk.at, '/');
    if (slash != nullptr) *(slash == walk.at ? slash + 1 : slash) = '\0';
    return 0;
  }
  const bool atRoot = length == 1 && walk.at[0] == '/';
  const size_t nameLength = std::strlen(name);
  if (length + 1 + nameLength >= sizeof walk.at) return ENAMETOOLONG;
  if (!atRoot) walk.at[length++] = '/';
  std::memcpy(walk.at + length, name, nameLength + 1);
  return 0;
}

// Puts the target of the link `name` in the directory reached in front of
// `rest`, the text after the link. 0 or the errno.
// A link that another user put in a directory that others may write is not
// followed (as the kernel's protected_symlinks does in sticky directories):
// that user could make it lead to any file of this one's. One of this
// user's, root's or the directory owner's is. 0 or EACCES, with the reason
// in the walk's refusal.
int MayFollow(Walk& walk, const char* name) {
  struct stat link;
  struct stat directory;
  if (fstatat(walk.directory, name, &link, AT_SYMLINK_NOFOLLOW) != 0 ||
      fstat(walk.directory, &directory) != 0) {
    return errno;
  }
  const bool othersMayWrite = (directory.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (!othersMayWrite || link.st_uid == geteuid() || link.st_uid == 0 ||
      link.st_uid == directory.st_uid) {
    return 0;
  }
  if (walk.refusal != nullptr) {
    std::snprintf(walk.refusal->why, sizeof walk.refusal->why,
                  "the link %.40s belongs to uid %u in a directory that "
                  "others may write",
                  name, unsigned(link.st_uid));
    CopyCut(walk.at, walk.refusal->directory, sizeof walk.refusal->directory);
    walk.refusal->owner[0] = '\0';
  }
  return EACCES;
}

int Splice(Walk& walk, const char* name, const char* rest) {
  if (++walk.links > kMostLinks) return ELOOP;
  const int refused = MayFollow(walk, name);
  if (refused != 0) return refused;
  char content[kPathCapacity];
  const ssize_t length =
      readlinkat(walk.directory, name, content, sizeof content - 1);
  if (length < 0) return errno;
  content[length] = '\0';
  const size_t restLength = std::strlen(rest);
  if (size_t(length) + 1 + restLength >= sizeof walk.remaining) {
    return ENAMETOOLONG;
  }
  char joined[kPathCapacity];
  std::memcpy(joined, content, size_t(length));
  joined[length] = '/';
  std::memcpy(joined + length + 1, rest, restLength + 1);
  CopyText(walk.remaining, joined);
  return content[0] == '/' ? EnterRoot(walk) : 0;
}

bool IsLinkAt(int directory, const char* name) {
  struct stat info;
  return fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(info.st_mode);
}

// True when the link `name` leads to something that is neither a regular
// file nor a directory nor nothing: a device, a FIFO, a socket.
bool LeadsToSpecialFile(int directory, const char* name) {
  struct stat info;
  return fstatat(directory, name, &info, 0) == 0 && !S_ISREG(info.st_mode) &&
         !S_ISDIR(info.st_mode);
}

// True when the directory is of the proc file system, whose links to a
// process's own descriptors (/proc/self/fd/1) may lead to no path at all.
bool OfTheProcFileSystem(int directory) {
  constexpr uint32_t kProcMagic = 0x9fa0;
  return FileSystemTypeOf(directory) == kProcMagic;
}

// Whether a last component that is a link to a special file is opened
// through the link: as root only a link of the process's own descriptors,
// since any other would lead through directories left unchecked.
bool StopsAtLink(const Walk& walk, const char* name) {
  if (!LeadsToSpecialFile(walk.directory, name)) return false;
  return !walk.checked || OfTheProcFileSystem(walk.directory);
}

int Finish(Walk& walk, const char* leaf, WalkedEntry* entry) {
  if (std::strlen(leaf) >= sizeof entry->leaf) return ENAMETOOLONG;
  std::memcpy(entry->leaf, leaf, std::strlen(leaf) + 1);
  const int error = Append(walk, leaf);
  if (error != 0) return error;
  CopyText(entry->path, walk.at);
  entry->directory = walk.directory;
  walk.directory = -1;
  return 0;
}

// Takes the next component of walk.remaining into `name`, the rest staying
// in `rest`; false when none is left.
bool NextComponent(Walk& walk, char* name, char* rest) {
  const char* at = walk.remaining;
  while (*at == '/') ++at;
  if (*at == '\0') return false;
  const char* end = std::strchr(at, '/');
  if (end == nullptr) end = at + std::strlen(at);
  const size_t length = size_t(end - at);
  std::memcpy(name, at, length);
  name[length] = '\0';
  std::memmove(rest, end, std::strlen(end) + 1);
  return true;
}

bool OnlySlashes(const char* text) {
  while (*text == '/') ++text;
  return *text == '\0';
}

// One step of the walk: 1 when it is to go on, 0 when `entry` is filled, or
// -errno.
int Step(Walk& walk, WalkedEntry* entry) {
  char name[kPathCapacity];
  char rest[kPathCapacity];
  if (!NextComponent(walk, name, rest)) {
    const int error = Finish(walk, ".", entry);
    return error == 0 ? 0 : -error;
  }
  const bool last = OnlySlashes(rest);
  if (std::strcmp(name, ".") == 0) {
    CopyText(walk.remaining, rest);
    return 1;
  }
  if (last && std::strcmp(name, "..") != 0) {
    if (IsLinkAt(walk.directory, name)) {
      if (StopsAtLink(walk, name)) {
        entry->stoppedAtLink = true;
      } else {
        const int error = Splice(walk, name, rest);
        return error == 0 ? 1 : -error;
      }
    }
    const int error = Finish(walk, name, entry);
    return error == 0 ? 0 : -error;
  }
  const int fd = OpenDirectoryAt(walk.directory, name);
  if (fd < 0) {
    const int error = errno;
    if ((error == ELOOP || error == ENOTDIR || error == EMLINK) &&
        IsLinkAt(walk.directory, name)) {
      const int spliced = Splice(walk, name, rest);
      return spliced == 0 ? 1 : -spliced;
    }
    return -error;
  }
  int error = Append(walk, name);
  if (error == 0) error = Enter(walk, fd);
  if (error != 0) return -error;
  CopyText(walk.remaining, rest);
  return 1;
}

// Starts a walk as root: from the root directory, with the current
// directory's path in front of a relative `path`.
int StartChecked(Walk& walk, const char* path) {
  walk.checked = true;
  size_t length = 0;
  if (path[0] != '/') {
    if (getcwd(walk.remaining, sizeof walk.remaining) == nullptr) return errno;
    length = std::strlen(walk.remaining);
    if (length + 1 >= sizeof walk.remaining) return ENAMETOOLONG;
    walk.remaining[length++] = '/';
  }
  if (length + std::strlen(path) >= sizeof walk.remaining) return ENAMETOOLONG;
  std::memcpy(walk.remaining + length, path, std::strlen(path) + 1);
  return EnterRoot(walk);
}

// Starts an unchecked walk, from the root for an absolute `path` and from
// the current directory for a relative one.
int StartUnchecked(Walk& walk, const char* path) {
  std::memcpy(walk.remaining, path, std::strlen(path) + 1);
  if (path[0] == '/') return EnterRoot(walk);
  if (getcwd(walk.at, sizeof walk.at) == nullptr) return errno;
  const int fd = OpenDirectoryAt(AT_FDCWD, ".");
  return fd < 0 ? errno : Enter(walk, fd);
}

}  // namespace

bool WalksAsRoot() { return geteuid() == 0; }

int WalkToEntry(const char* path, WalkedEntry* entry, RootRefusal* refusal) {
  Walk walk;
  walk.refusal = refusal;
  entry->directory = -1;
  entry->stoppedAtLink = false;
  if (std::strlen(path) >= sizeof walk.remaining) return ENAMETOOLONG;
  int error =
      WalksAsRoot() ? StartChecked(walk, path) : StartUnchecked(walk, path);
  int step = error == 0 ? 1 : -error;
  while (step == 1) step = Step(walk, entry);
  if (walk.directory >= 0) close(walk.directory);
  return step == 0 ? 0 : -step;
}

bool UnsafeDirectoryForRoot(const char* name, char* directory,
                            size_t directoryCapacity, char* owner,
                            size_t ownerCapacity, char* why,
                            size_t whyCapacity) {
  if (!WalksAsRoot()) return false;
  char path[kPathCapacity];
  if (!ResolveCaseBlind(name, path, sizeof path)) return false;
  WalkedEntry entry;
  RootRefusal refusal;
  const int error = WalkToEntry(path, &entry, &refusal);
  CloseWalkedEntry(&entry);
  if (error != EACCES || refusal.why[0] == '\0') return false;
  CopyCut(refusal.directory, directory, directoryCapacity);
  CopyCut(refusal.owner, owner, ownerCapacity);
  CopyCut(refusal.why, why, whyCapacity);
  return true;
}

void CloseWalkedEntry(WalkedEntry* entry) {
  if (entry->directory >= 0) close(entry->directory);
  entry->directory = -1;
}

namespace {

// Where a new file through `a` and one through `b` would be made: 1 when
// in one place (see NamesOneFile), 0 when not, -1 when either walk fails.
int SameNewPlace(const char* a, const char* b) {
  WalkedEntry entryA;
  WalkedEntry entryB;
  if (WalkToEntry(a, &entryA, nullptr) != 0) return -1;
  if (WalkToEntry(b, &entryB, nullptr) != 0) {
    CloseWalkedEntry(&entryA);
    return -1;
  }
  struct stat directoryA;
  struct stat directoryB;
  int same = -1;
  if (fstat(entryA.directory, &directoryA) == 0 &&
      fstat(entryB.directory, &directoryB) == 0) {
    same = SameEntry(directoryA, directoryB) &&
           strcasecmp(entryA.leaf, entryB.leaf) == 0;
  }
  CloseWalkedEntry(&entryA);
  CloseWalkedEntry(&entryB);
  return same;
}

}  // namespace

bool NamesOneFile(const char* a, const char* b) {
  char pathA[kPathCapacity];
  char pathB[kPathCapacity];
  if (!ResolveCaseBlind(a, pathA, sizeof pathA) ||
      !ResolveCaseBlind(b, pathB, sizeof pathB)) {
    return false;
  }
  return NamesOneResolvedFile(pathA, pathB);
}

bool NamesOneResolvedFile(const char* pathA, const char* pathB) {
  const int existing = SameExistingEntry(pathA, pathB);
  if (existing >= 0) return existing == 1;
  const int newPlace = SameNewPlace(pathA, pathB);
  if (newPlace >= 0) return newPlace == 1;
  return NamesOnePlace(pathA, pathB);
}

}  // namespace logtally::platform
