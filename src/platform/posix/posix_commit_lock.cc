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

constexpr char kLockName[] = ".logtally.lock";
constexpr int kLockAttempts = 500;
constexpr long kLockNapNanoseconds = 10'000'000;  // 10 ms, 5 s in all
constexpr mode_t kLockMode = 0644;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the lock file, making it when there is none; -1 with errno set.
int OpenLockFile(const char* path) {
  const int flags = O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int fd = open(path, O_RDWR | flags, kLockMode);
  // Another user's lock file can still be locked through a read handle.
  if (fd < 0 && errno == EACCES) fd = open(path, O_RDONLY | flags);
  return fd;
}

// One attempt: 0 when the lock is ours, EWOULDBLOCK when another run holds
// it, another errno on failure.
int TryLock(CommitLock* lock) {
  const int fd = OpenLockFile(lock->path);
  if (fd < 0) return errno;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    return error;
  }
  // The holder before us may have removed the file meanwhile; a lock on a
  // file without the name locks nothing.
  struct stat opened, named;
  if (fstat(fd, &opened) != 0 || lstat(lock->path, &named) != 0 ||
      !SameFile(opened, named)) {
    close(fd);
    return EWOULDBLOCK;
  }
  lock->fd = fd;
  return 0;
}

void NoteFailedRemoval(int error, const char* path) {
  NoteCleanupFailure(DosErrorFromErrno(error), path);
}

int Unlink(const char* path) {
  const int fault = ReplaceStepFault(ReplaceStep::kRemove);
  if (fault != 0) return fault;
  return unlink(path) == 0 || errno == ENOENT ? 0 : errno;
}

// Removes the leftover `path` when it is this user's regular file and no
// live run holds its flock.
void RemoveIfLeftOver(const char* path) {
  const int fd =
      open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat opened, named;
  const bool ours = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                    opened.st_uid == geteuid();
  if (ours && flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(path, &named) == 0 &&
      SameFile(opened, named)) {
    const int error = Unlink(path);
    if (error != 0) NoteFailedRemoval(error, path);
  }
  close(fd);
}

}  // namespace

int TakeCommitLock(const char* directory, CommitLock* lock) {
  const int fault = ReplaceStepFault(ReplaceStep::kCommitLock);
  if (fault != 0) return fault;
  const int length = std::snprintf(lock->path, sizeof lock->path, "%s/%s",
                                   directory, kLockName);
  if (length < 0 || size_t(length) >= sizeof lock->path) return ENAMETOOLONG;
  for (int attempt = 1;; ++attempt) {
    const int error = TryLock(lock);
    if (error != EWOULDBLOCK || attempt == kLockAttempts) return error;
    const timespec nap{0, kLockNapNanoseconds};
    nanosleep(&nap, nullptr);
  }
}

void ReleaseCommitLock(CommitLock* lock) {
  if (lock->fd < 0) return;
  const int error = Unlink(lock->path);
  // Another user's lock file in a sticky directory stays: it is theirs.
  if (error != 0 && error != EPERM && error != EACCES) {
    NoteFailedRemoval(error, lock->path);
  }
  close(lock->fd);
  lock->fd = -1;
}

void RemoveLeftovers(const char* directory) {
  DIR* listing = opendir(directory);
  if (listing == nullptr) return;
  char path[kPathCapacity];
  while (const dirent* entry = readdir(listing)) {
    if (!IsNameOfOurs(entry->d_name)) continue;
    const int length =
        std::snprintf(path, sizeof path, "%s/%s", directory, entry->d_name);
    if (length > 0 && size_t(length) < sizeof path) RemoveIfLeftOver(path);
  }
  closedir(listing);
}

}  // namespace logtally::platform
