#include "platform/posix/posix_open.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/errno_to_dos.h"
#include "platform/posix/posix_handles.h"
#include "platform/posix/posix_locks.h"
#include "platform/posix/posix_names.h"
#include "platform/posix/posix_walk.h"
#include "platform/system_platform.h"

namespace logtally::platform {

namespace {

constexpr uint8_t kAccessCodeBits = 0x07;
constexpr uint8_t kAccessWrite = 1;
constexpr uint8_t kDirectoryAttribute = 0x10;
constexpr mode_t kNewFileMode = 0666;  // less the umask

DosCall Fail(uint16_t code) { return {false, code}; }

bool IsDirectory(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// ENOENT stands for both a missing file and a missing directory on the way;
// DOS tells them apart.
uint16_t OpenErrorCode(const char* path, int error) {
  if (error != ENOENT) return DosErrorFromErrno(error);
  char parent[kPathCapacity];
  ParentDirectory(path, parent);
  return IsDirectory(parent) ? kDosFileNotFound : kDosPathNotFound;
}

// "the file's permissions refuse it: owner root, mode 0444"; the owner by
// number when the user database does not know it.
void NotePermissions(const char* whose, const struct stat& info) {
  char owner[64];
  passwd entry;
  passwd* found = nullptr;
  char names[1024];
  if (getpwuid_r(info.st_uid, &entry, names, sizeof names, &found) == 0 &&
      found != nullptr) {
    std::snprintf(owner, sizeof owner, "%s", found->pw_name);
  } else {
    std::snprintf(owner, sizeof owner, "%u", unsigned(info.st_uid));
  }
  char note[160];
  std::snprintf(note, sizeof note,
                "the %s permissions refuse it: owner %s, mode %04o", whose,
                owner, unsigned(info.st_mode & 07777));
  NoteRefusal(note);
}

// Notes why opening `path` failed with `error`, when no wait can lift it:
// the permissions of the file or of its directory, the file's own
// attributes, a read-only file system. Another process's lock is no such
// failure.
void NoteOpenFailure(const char* path, int error) {
  ForgetRefusal();
  if (error == EROFS) {
    NoteRefusal("the file system is read-only");
    return;
  }
  if (error != EACCES && error != EPERM) return;
  // Permission bits give EACCES; EPERM is the file's own attributes.
  if (error == EPERM) {
    NoteRefusal(
        "the file is marked immutable or append-only (lsattr shows it)");
    return;
  }
  struct stat info;
  if (stat(path, &info) == 0) {
    NotePermissions("file's", info);
    return;
  }
  char parent[kPathCapacity];
  ParentDirectory(path, parent);
  if (stat(parent, &info) == 0) {
    NotePermissions("directory's", info);
  } else {
    NoteRefusal("the permissions of a directory on its path refuse it");
  }
}

// Opens `path` (resolved, posix_names.h) through the walk (posix_walk.h),
// relative to the directory it found: a link there is followed only as the
// walk followed it, and as root only through directories that no other user
// may change. -1 with errno set on failure.
int OpenWalked(const char* path, int flags, RootRefusal* refusal) {
  WalkedEntry entry;
  const int error = WalkToEntry(path, &entry, refusal);
  if (error != 0) {
    errno = error;
    return -1;
  }
  const int fd =
      openat(entry.directory, entry.leaf,
             flags | (entry.stoppedAtLink ? 0 : O_NOFOLLOW), kNewFileMode);
  const int failure = errno;
  CloseWalkedEntry(&entry);
  // A link kept by the walk leads to a device, FIFO or socket; one that
  // leads to a file by the time it is opened was changed meanwhile.
  struct stat info;
  if (fd >= 0 && entry.stoppedAtLink &&
      (fstat(fd, &info) != 0 || S_ISREG(info.st_mode))) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  errno = failure;
  return fd;
}

// "the directory /bbs may be changed by other users (owned by uid 4242)",
// or the link's reason as it stands.
void NoteWalkRefusal(const RootRefusal& refusal) {
  char note[320];
  if (std::strncmp(refusal.why, "the link ", 9) == 0) {
    std::snprintf(note, sizeof note, "%.128s: it is not followed", refusal.why);
  } else {
    std::snprintf(note, sizeof note,
                  "the directory %.80s may be changed by other users (%.128s)",
                  refusal.directory, refusal.why);
  }
  NoteRefusal(note);
}

// Opens the resolved name without ever waiting (a FIFO without a writer, a
// device) and makes sure a handle slot is free for it. Returns the
// descriptor, or -1 with the DOS error code in `*error`.
int OpenDescriptor(const char* name, int flags, uint16_t* error) {
  char path[kPathCapacity];
  if (!ResolveCaseBlind(name, path, sizeof path)) {
    *error = DosErrorFromErrno(ENAMETOOLONG);
    return -1;
  }
  RootRefusal refusal;
  const int fd =
      OpenWalked(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, &refusal);
  if (fd < 0) {
    const int failure = errno;
    NoteOpenFailure(path, failure);
    // The walk's own refusal says more than the permissions would.
    if (failure == EACCES && refusal.why[0] != '\0') NoteWalkRefusal(refusal);
    *error = OpenErrorCode(path, failure);
    return -1;
  }
  if (!CanAdopt(fd)) {
    close(fd);
    *error = kDosTooManyOpenFiles;
    return -1;
  }
  return fd;
}

// Why the open file may not be used for `writing` (or reading): 0 when it
// may, else a DOS error code. Only regular files are read: a FIFO, socket
// or device could block or never end. Fills `*info`.
uint16_t Refusal(int fd, bool writing, struct stat* info) {
  if (fstat(fd, info) != 0) return DosErrorFromErrno(errno);
  if (S_ISDIR(info->st_mode)) return kDosAccessDenied;
  if (!writing && !S_ISREG(info->st_mode)) return kDosAccessDenied;
  const bool denied = writing ? OthersHoldAnyLock(fd)
                              : OthersDenyReadingFile(fd, info->st_size);
  return denied ? kDosAccessDenied : 0;
}

// Writes to a FIFO or device written in place wait as they always did.
uint16_t ClearNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return DosErrorFromErrno(errno);
  }
  return 0;
}

uint16_t Empty(int fd, const struct stat& info) {
  if (!S_ISREG(info.st_mode) || info.st_size == 0) return 0;
  int result;
  do {
    result = ftruncate(fd, 0);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : DosErrorFromErrno(errno);
}

DosCall AdoptOrClose(int fd, uint16_t error) {
  if (error == 0) return {true, Adopt(fd)};
  close(fd);
  return Fail(error);
}

}  // namespace

DosCall OpenExisting(const char* name, uint8_t mode) {
  const uint8_t access = mode & kAccessCodeBits;
  int flags = O_RDONLY;
  if (access == kAccessWrite) flags = O_WRONLY;
  if (access == kAccessReadWrite) flags = O_RDWR;
  if (access > kAccessReadWrite) return Fail(kDosInvalidAccessCode);

  uint16_t error = 0;
  const int fd = OpenDescriptor(name, flags, &error);
  if (fd < 0) return Fail(error);
  struct stat info;
  error = Refusal(fd, access != kAccessRead, &info);
  if (error == 0) error = ClearNonBlocking(fd);
  return AdoptOrClose(fd, error);
}

DosCall CreateOrEmpty(const char* name) {
  // Opened without O_TRUNC: the file is emptied only once it is known that
  // no other process holds it locked.
  uint16_t error = 0;
  const int fd = OpenDescriptor(name, O_RDWR | O_CREAT, &error);
  if (fd < 0) return Fail(error);
  struct stat info;
  error = Refusal(fd, true, &info);
  if (error == 0) error = Empty(fd, info);
  if (error == 0) error = ClearNonBlocking(fd);
  return AdoptOrClose(fd, error);
}

bool FindEntry(const char* name, uint8_t attributeMask) {
  char path[kPathCapacity];
  if (!ResolveCaseBlind(name, path, sizeof path)) return false;
  struct stat info;
  if (stat(path, &info) != 0) return false;
  return !S_ISDIR(info.st_mode) || (attributeMask & kDirectoryAttribute);
}

uint16_t NoteOpenWouldFail(const char* path, int error) {
  NoteOpenFailure(path, error);
  return OpenErrorCode(path, error);
}

}  // namespace logtally::platform
