#include "platform/posix/posix_commit_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/cleanup_failures.h"
#include "platform/posix/errno_to_dos.h"
#include "platform/posix/posix_new_file.h"
#include "platform/posix/posix_replace.h"

namespace logtally::platform {

namespace {

constexpr int kLockAttempts = 500;
constexpr long kLockNapNanoseconds = 10'000'000;  // 10 ms, 5 s in all
constexpr mode_t kLockMode = 0644;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the lock file, making it when there is none (`*made` then true);
// -1 with errno set.
int OpenLockFile(int directory, bool* made) {
  const int flags = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  *made = false;
  int fd = openat(directory, kCommitLockName, O_RDWR | O_CREAT | O_EXCL | flags,
                  kLockMode);
  if (fd >= 0) {
    *made = true;
    return fd;
  }
  if (errno != EEXIST) return -1;
  fd = openat(directory, kCommitLockName, O_RDWR | flags);
  // Another user's lock file can still be locked through a read handle.
  if (fd < 0 && errno == EACCES) {
    fd = openat(directory, kCommitLockName, O_RDONLY | flags);
  }
  // Removed by its holder meanwhile: the next attempt makes it anew.
  if (fd < 0 && errno == ENOENT) errno = EWOULDBLOCK;
  return fd;
}

void NoteFailedRemoval(int error, const char* path) {
  NoteCleanupFailure(DosErrorFromErrno(error), path);
}

int UnlinkAt(int directory, const char* leaf) {
  const int fault = ReplaceStepFault(ReplaceStep::kRemove);
  if (fault != 0) return fault;
  return unlinkat(directory, leaf, 0) == 0 || errno == ENOENT ? 0 : errno;
}

// One attempt: 0 when the lock is ours, EWOULDBLOCK when another run holds
// it, another errno on failure.
int TryLock(CommitLock* lock) {
  bool made = false;
  const int fd = OpenLockFile(lock->directory, &made);
  if (fd < 0) return errno;
  ReplaceStepFault(ReplaceStep::kLockOpened);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    // A lock file made for a lock that failed is not left behind.
    if (made && error != EWOULDBLOCK) {
      const int removal = UnlinkAt(lock->directory, kCommitLockName);
      if (removal != 0) NoteFailedRemoval(removal, lock->path);
    }
    return error;
  }
  // The holder before us may have removed the file meanwhile; a lock on a
  // file without the name locks nothing.
  struct stat opened, named;
  if (fstat(fd, &opened) != 0 ||
      fstatat(lock->directory, kCommitLockName, &named, AT_SYMLINK_NOFOLLOW) !=
          0 ||
      !SameFile(opened, named)) {
    close(fd);
    return EWOULDBLOCK;
  }
  lock->fd = fd;
  return 0;
}

// Removes the leftover `leaf` when it is this user's regular file: an extra
// name of a file with another name, or a new file that no live run holds
// the flock of. A backup that is the only name of its file stays.
void RemoveIfLeftOver(int directory, const char* directoryPath,
                      const char* leaf, OwnName kind, char* keptBackup) {
  struct stat named;
  if (fstatat(directory, leaf, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(named.st_mode) || named.st_uid != geteuid()) {
    return;
  }
  // Opened only when it has no other name, so that no lock is ever taken
  // on a live bulletin through a leftover name. A new file is removed while
  // its flock is held here, so that no run can take it as its own meanwhile.
  int fd = -1;
  if (named.st_nlink == 1) {
    if (kind != OwnName::kNewOrSpare) {
      JoinPath(directoryPath, leaf, keptBackup, kPathCapacity);
      return;
    }
    fd = openat(directory, leaf,
                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    struct stat opened;
    const bool dead =
        fstat(fd, &opened) == 0 && SameFile(opened, named) &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(directory, leaf, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(opened, named);
    if (!dead) {
      close(fd);
      return;
    }
  }
  const int error = UnlinkAt(directory, leaf);
  if (fd >= 0) close(fd);
  if (error == 0) return;
  char path[kPathCapacity];
  JoinPath(directoryPath, leaf, path, sizeof path);
  NoteFailedRemoval(error, path);
}

}  // namespace

int TakeCommitLock(int directory, const char* directoryPath, CommitLock* lock) {
  const int fault = ReplaceStepFault(ReplaceStep::kCommitLock);
  if (fault != 0) return fault;
  lock->directory = directory;
  JoinPath(directoryPath, kCommitLockName, lock->path, sizeof lock->path);
  for (int attempt = 1;; ++attempt) {
    const int error = TryLock(lock);
    if (error != EWOULDBLOCK || attempt == kLockAttempts) return error;
    const timespec nap{0, kLockNapNanoseconds};
    nanosleep(&nap, nullptr);
  }
}

void ReleaseCommitLock(CommitLock* lock) {
  if (lock->fd < 0) return;
  const int error = UnlinkAt(lock->directory, kCommitLockName);
  // Another user's lock file in a sticky directory stays: it is theirs.
  if (error != 0 && error != EPERM && error != EACCES) {
    NoteFailedRemoval(error, lock->path);
  }
  close(lock->fd);
  lock->fd = -1;
}

void RemoveLeftovers(int directory, const char* directoryPath,
                     char* keptBackup) {
  const int listed = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* listing = fdopendir(listed);
  if (listing == nullptr) {
    close(listed);
    return;
  }
  while (const dirent* entry = readdir(listing)) {
    const OwnName kind = OwnNameKind(entry->d_name);
    if (kind == OwnName::kNone) continue;
    RemoveIfLeftOver(directory, directoryPath, entry->d_name, kind, keptBackup);
  }
  closedir(listing);
}

}  // namespace logtally::platform
