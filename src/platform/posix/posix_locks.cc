#include "platform/posix/posix_locks.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/posix_flock_table.h"
#include "platform/posix/posix_system_calls.h"

namespace logtally::platform {

namespace {

// Asks for the first lock that conflicts with a lock of `type` over
// [start, start + length), length 0 meaning "to the end and beyond".
// F_OFD_GETLK reports the conflicting locks of every other open file
// description, classic record locks of other processes among them; where
// the system lacks it, F_GETLK reports those of other processes. A file
// system without locks counts as unlocked.
bool ConflictingRecordLock(int fd, short type, off_t start, off_t length,
                           struct flock* found) {
  found->l_type = type;
  found->l_whence = SEEK_SET;
  found->l_start = start;
  found->l_len = length;
  found->l_pid = 0;
  int result = -1;
  result = GetOpenFileLock(fd, found);
  if (result != 0 && errno != EINVAL) return false;
  if (result != 0 && fcntl(fd, F_GETLK, found) != 0) return false;
  return found->l_type != F_UNLCK;
}

FlockHeld FlockOn(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return FlockHeld::kNone;
  return FlockOnFile(info.st_dev, info.st_ino);
}

size_t besideFromTableBytes = kBesideTableBytes;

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
  return FlockOn(fd) == FlockHeld::kExclusive;
}

bool OthersHoldAnyLock(int fd) {
  struct flock lock;
  return ConflictingRecordLock(fd, F_WRLCK, 0, 0, &lock) ||
         FlockOn(fd) != FlockHeld::kNone;
}

off_t ReadableBytes(int fd, off_t start, off_t length) {
  // The lock query names one conflicting lock, not necessarily the lowest:
  // shrink the range to the part before it until no lock is left in it.
  struct flock lock;
  while (length > 0 &&
         ConflictingRecordLock(fd, F_RDLCK, start, length, &lock)) {
    if (lock.l_start <= start) return 0;
    length = lock.l_start - start;
  }
  return length;
}

bool FlockLooks::ClearFor(int fd, off_t bytes) {
  if (!DueBefore(bytes) || MayRunOnFor(bytes)) return true;
  // The look started beside the reading, if any; then the next look.
  FlockHeld held = watcher_.Collect();
  if (held != FlockHeld::kExclusive) {
    struct stat info;
    if (fstat(fd, &info) != 0) return true;
    const bool beside = !denied_ && LockTableBytes() >= besideFromTableBytes;
    if (beside && watcher_.Ask(info.st_dev, info.st_ino)) {
      unlooked_ = 0;
      return true;
    }
    held = FlockOnFile(info.st_dev, info.st_ino);
  }
  denied_ = held == FlockHeld::kExclusive;
  if (!denied_) unlooked_ = 0;
  return !denied_;
}

void LookBesideFrom(size_t tableBytes) { besideFromTableBytes = tableBytes; }

}  // namespace logtally::platform
