#include "platform/posix/posix_replace.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/cleanup_failures.h"
#include "platform/posix/errno_to_dos.h"
#include "platform/posix/posix_handles.h"
#include "platform/posix/posix_locks.h"
#include "platform/posix/posix_new_file.h"
#include "platform/posix/posix_open.h"

namespace logtally::platform {

namespace {

constexpr mode_t kNewFileMode = 0666;      // less the umask
constexpr mode_t kPrivateFileMode = 0600;  // until the earlier mode is set

PosixReplacements replacements;
ReplaceStepHook installedHook = nullptr;

DosCall Fail(uint16_t code) { return {false, code}; }

// Where the new file of a replacement goes: beside the file that a name
// resolves to, following symbolic links (a dangling one too), or nowhere
// when the name is to be written in place or refused.
enum class ReplacementKind {
  kInPlace,   // a character device or a FIFO: `target` is that entry
  kRefused,   // a directory, a block device, a socket
  kExisting,  // a regular file, or a link to one: `target` is that file
  kNew,       // nothing of that name, or a link to nothing: `target` is
              // the name that a new file takes
  kFailed,    // the name cannot be looked up: errno says why
};

constexpr int kMostLinks = 40;  // as the kernel follows at most

bool CopyPath(const char* path, char* target, size_t capacity) {
  const size_t length = std::strlen(path);
  if (length >= capacity) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(target, path, length + 1);
  return true;
}

// Follows the dangling link `path` to the name that a file made through it
// would get, into `target`. False with errno set when it cannot.
bool FollowDanglingLink(const char* path, char* target, size_t capacity) {
  char current[PATH_MAX];
  if (!CopyPath(path, current, sizeof current)) return false;
  for (int link = 0; link < kMostLinks; ++link) {
    char content[PATH_MAX];
    const ssize_t length = readlink(current, content, sizeof content - 1);
    // Not a link (EINVAL) or nothing there (ENOENT): the name at the end.
    if (length < 0) {
      const bool end = errno == EINVAL || errno == ENOENT;
      return end && CopyPath(current, target, capacity);
    }
    content[length] = '\0';
    if (content[0] == '/') {
      std::memcpy(current, content, size_t(length) + 1);
    } else {
      char* slash = std::strrchr(current, '/');
      const size_t keep = slash == nullptr ? 0 : size_t(slash - current) + 1;
      if (keep + size_t(length) >= sizeof current) {
        errno = ENAMETOOLONG;
        return false;
      }
      std::memcpy(current + keep, content, size_t(length) + 1);
    }
  }
  errno = ELOOP;
  return false;
}

ReplacementKind Classified(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return ReplacementKind::kExisting;
  if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
    return ReplacementKind::kInPlace;
  }
  return ReplacementKind::kRefused;
}

// Sorts out the resolved `path` (posix_names.h) and puts the file to be
// replaced in `target` (`capacity` bytes).
ReplacementKind FindReplacementTarget(const char* path, char* target,
                                      size_t capacity) {
  struct stat info;
  if (stat(path, &info) != 0) {
    struct stat link;
    if (errno != ENOENT) return ReplacementKind::kFailed;
    const bool dangling = lstat(path, &link) == 0;
    const bool found = dangling ? FollowDanglingLink(path, target, capacity)
                                : CopyPath(path, target, capacity);
    return found ? ReplacementKind::kNew : ReplacementKind::kFailed;
  }
  const ReplacementKind kind = Classified(info);
  if (kind == ReplacementKind::kRefused) return kind;
  // A device or FIFO is opened by its own name: /dev/stdout may lead to a
  // pipe that has no path.
  if (kind == ReplacementKind::kInPlace) {
    return CopyPath(path, target, capacity) ? kind : ReplacementKind::kFailed;
  }
  char resolved[PATH_MAX];
  if (realpath(path, resolved) == nullptr) return ReplacementKind::kFailed;
  return CopyPath(resolved, target, capacity) ? kind : ReplacementKind::kFailed;
}

// True when the directory of `target` would refuse to rename over it: a
// sticky directory lets only the file's owner, the directory's owner or
// root replace the file.
bool StickyDirectoryRefuses(const char* target, const struct stat& earlier) {
  char directory[kPathCapacity];
  struct stat info;
  if (!DirectoryOf(target, directory, sizeof directory) ||
      stat(directory, &info) != 0) {
    return false;
  }
  const uid_t self = geteuid();
  return (info.st_mode & S_ISVTX) != 0 && self != 0 && earlier.st_uid != self &&
         info.st_uid != self;
}

// Opens the earlier file for writing, without waiting and without emptying
// it, as a create would. 0 with the earlier file's state in `*earlier` when
// it may be replaced; a DOS error code when not; -1 when it is to be
// written in place after all (it is no regular file now, or cannot be
// opened here and the create reports why).
int CheckEarlier(const char* target, struct stat* earlier) {
  const int fd = open(target, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  int outcome = 0;
  if (fstat(fd, earlier) != 0 || !S_ISREG(earlier->st_mode)) {
    outcome = -1;
  } else if (OthersHoldAnyLock(fd) ||
             StickyDirectoryRefuses(target, *earlier)) {
    outcome = kDosAccessDenied;
  }
  close(fd);
  return outcome;
}

// The failures to make a file beside the target after which the target is
// written in place (the directory is not writable, say).
bool WritesInPlaceAfter(int error) {
  return error == EACCES || error == EPERM || error == EROFS ||
         error == ENOENT || error == ENOTDIR;
}

// Makes the new file in the next slot; -1 with errno set on failure.
int MakePending(const char* target, mode_t mode, bool hadEarlier,
                bool copyInto) {
  PendingReplacement& slot = replacements.Next();
  StopSignalsHeld held;
  const int fd =
      MakeNewFileBeside(target, mode, slot.newPath, sizeof slot.newPath);
  if (fd < 0) return -1;
  const int syncFd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (syncFd < 0 || !CanAdopt(fd)) {
    const int error = syncFd < 0 ? errno : EMFILE;
    if (syncFd >= 0) close(syncFd);
    close(fd);
    RemoveOwnFile(slot.newPath);
    errno = error;
    return -1;
  }
  std::memcpy(slot.target, target, std::strlen(target) + 1);
  slot.hadEarlier = hadEarlier;
  slot.copyInto = copyInto;
  slot.syncFd = syncFd;
  slot.backupPath[0] = '\0';
  slot.sparePath[0] = '\0';
  replacements.AddNext();
  return fd;
}

// Gives the new file the earlier file's owner and mode; 0 or the errno.
int KeepEarlierState(int fd, const struct stat& earlier) {
  const int fault = ReplaceStepFault(ReplaceStep::kKeepMode);
  return fault != 0 ? fault : KeepOwnerAndMode(fd, earlier);
}

// Removes the new file of a slot given up, and lets it go.
void RemoveNewFile(PendingReplacement& slot) {
  RemoveOwnFile(slot.newPath);
  close(slot.syncFd);
  slot.syncFd = -1;
}

// A character device is written as a create would; a FIFO only when a
// reader has it open (else access denied), never with the program as its
// own reader.
DosCall OpenInPlace(const char* target) {
  struct stat info;
  if (stat(target, &info) != 0) return Fail(DosErrorFromErrno(errno));
  if (!S_ISFIFO(info.st_mode)) return CreateOrEmpty(target);
  const int fd = open(target, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Fail(DosErrorFromErrno(errno));
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      !CanAdopt(fd)) {
    close(fd);
    return Fail(kDosTooManyOpenFiles);
  }
  return {true, Adopt(fd)};
}

}  // namespace

PosixReplacements& ThePendingReplacements() { return replacements; }

void SetReplaceStepHook(ReplaceStepHook hook) { installedHook = hook; }

int ReplaceStepFault(ReplaceStep step) {
  return installedHook == nullptr ? 0 : installedHook(step);
}

void RemoveOwnFile(const char* path) {
  int error = ReplaceStepFault(ReplaceStep::kRemove);
  if (error == 0 && unlink(path) != 0 && errno != ENOENT) error = errno;
  if (error != 0) NoteCleanupFailure(DosErrorFromErrno(error), path);
}

DosCall CreateReplacementFile(const char* name) {
  char path[kPathCapacity];
  char target[kPathCapacity];
  if (!ResolveCaseBlind(name, path, sizeof path)) {
    return Fail(DosErrorFromErrno(ENAMETOOLONG));
  }
  const ReplacementKind kind =
      FindReplacementTarget(path, target, sizeof target);
  if (kind == ReplacementKind::kFailed) return Fail(DosErrorFromErrno(errno));
  if (kind == ReplacementKind::kRefused) return Fail(kDosAccessDenied);
  if (kind == ReplacementKind::kInPlace) return OpenInPlace(target);
  struct stat earlier {};
  if (kind == ReplacementKind::kExisting) {
    const int check = CheckEarlier(target, &earlier);
    if (check < 0) return CreateOrEmpty(name);
    if (check > 0) return Fail(uint16_t(check));
  }
  if (!replacements.MakeRoom()) return Fail(kDosTooManyOpenFiles);
  const bool existing = kind == ReplacementKind::kExisting;
  const int fd = MakePending(target, existing ? kPrivateFileMode : kNewFileMode,
                             existing, existing && earlier.st_nlink > 1);
  if (fd < 0 && WritesInPlaceAfter(errno)) return CreateOrEmpty(name);
  if (fd < 0) return Fail(DosErrorFromErrno(errno));
  if (existing) {
    const int error = KeepEarlierState(fd, earlier);
    if (error != 0) {
      close(fd);
      replacements.DropLast(RemoveNewFile);
      return Fail(DosErrorFromErrno(error));
    }
  }
  return {true, Adopt(fd)};
}

void DiscardPendingReplacements() { replacements.DiscardAll(RemoveNewFile); }

void RemovePendingNewFiles() {
  for (const PendingReplacement& slot : replacements) {
    if (slot.pending) unlink(slot.newPath);
  }
}

}  // namespace logtally::platform
