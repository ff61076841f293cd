// Sharing with other processes. Programs on this system that emulate DOS
// share modes mark them with locks: denying others writing is a whole-file
// read lock, denying reading and writing a write lock, either as POSIX
// record locks (classic or open-file-description) or as flock(2) locks.
// This program takes no lock of its own (it opens deny-none) and looks for
// the locks of others without taking one, not even for a moment: record
// and open-file-description locks through F_OFD_GETLK, flock locks in the
// kernel's lock table (posix_flock_table.h).
#pragma once

#include <sys/types.h>

namespace logtally::platform {

// True when another process forbids opening the file for reading: a write
// lock over the whole file (`size` bytes long) or an exclusive flock.
bool OthersDenyReadingFile(int fd, off_t size);

// True when another process holds any lock on the file, which forbids
// opening it for writing or emptying it.
bool OthersHoldAnyLock(int fd);

// Checks the bytes [start, start + length) before they are handed out:
// returns how many leading bytes are free of others' write locks. `length`
// when all are free. With `lookForFlock` it also reads the lock table for
// an exclusive flock, which covers everything; that look costs in
// proportion to all the locks on the machine, so a reader makes it only as
// often as FlockLooks allows.
off_t ReadableBytes(int fd, off_t start, off_t length, bool lookForFlock);

// How often a file being read looks for others' flock locks: at its open,
// then once for each MiB read ahead, so that a flock taken while the file
// is read is met before another MiB of it is handed out.
inline constexpr off_t kFlockLookBytes = off_t{1} << 20;

class FlockLooks {
 public:
  // True when a read ahead of `bytes` must look first, so that no more
  // than kFlockLookBytes are read between two looks.
  bool DueBefore(off_t bytes) const {
    return unlooked_ + bytes > kFlockLookBytes;
  }
  // A look (the open's, or one before a read ahead) found no flock in the
  // way; a look that found one is made again before the next read ahead.
  void Looked() { unlooked_ = 0; }
  void Read(off_t bytes) { unlooked_ += bytes; }

 private:
  off_t unlooked_ = 0;  // bytes read ahead since the latest look
};

}  // namespace logtally::platform
