#include "platform/posix/posix_locks.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace logtally::platform {

namespace {

// The first lock of another owner that conflicts with a lock of `type` over
// [start, start + length), length 0 meaning "to the end and beyond". F_GETLK
// also reports the open-file-description locks of others. A file system
// without locks counts as unlocked.
bool ConflictingRecordLock(int fd, short type, off_t start, off_t length,
                           struct flock* found) {
  found->l_type = type;
  found->l_whence = SEEK_SET;
  found->l_start = start;
  found->l_len = length;
  found->l_pid = 0;
  if (fcntl(fd, F_GETLK, found) != 0) return false;
  return found->l_type != F_UNLCK;
}

// Whether another process holds a flock that `operation` would wait for. The
// probe lock, if granted, is released at once.
bool FlockConflicts(int fd, int operation) {
  if (flock(fd, operation | LOCK_NB) == 0) {
    flock(fd, LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

bool CoversWholeFile(const struct flock& lock, off_t size) {
  return lock.l_start == 0 && (lock.l_len == 0 || lock.l_len >= size);
}

}  // namespace

bool OthersDenyReadingFile(int fd, off_t size) {
  struct flock lock;
  if (ConflictingRecordLock(fd, F_RDLCK, 0, 0, &lock) &&
      CoversWholeFile(lock, size)) {
    return true;
  }
  return FlockConflicts(fd, LOCK_SH);
}

bool OthersHoldAnyLock(int fd) {
  struct flock lock;
  return ConflictingRecordLock(fd, F_WRLCK, 0, 0, &lock) ||
         FlockConflicts(fd, LOCK_EX);
}

off_t ReadableBytes(int fd, off_t start, off_t length) {
  if (FlockConflicts(fd, LOCK_SH)) return 0;
  // F_GETLK names one conflicting lock, not necessarily the lowest: shrink
  // the range to the part before it until no lock is left in it.
  struct flock lock;
  while (length > 0 &&
         ConflictingRecordLock(fd, F_RDLCK, start, length, &lock)) {
    if (lock.l_start <= start) return 0;
    length = lock.l_start - start;
  }
  return length;
}

}  // namespace logtally::platform
