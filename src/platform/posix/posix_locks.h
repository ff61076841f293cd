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

#include <cstddef>

#include "platform/posix/posix_flock_watcher.h"

namespace logtally::platform {

// True when another process forbids opening the file for reading: a write
// lock over the whole file (`size` bytes long) or an exclusive flock.
bool OthersDenyReadingFile(int fd, off_t size);

// True when another process holds any lock on the file, which forbids
// opening it for writing or emptying it.
bool OthersHoldAnyLock(int fd);

// Checks the bytes [start, start + length) before they are handed out:
// returns how many leading bytes are free of others' record and
// open-file-description write locks, `length` when all are. Flock locks are
// FlockLooks' business.
off_t ReadableBytes(int fd, off_t start, off_t length);

// How often a file being read looks for others' flock locks: at its open,
// then once for each MiB read ahead.
inline constexpr off_t kFlockLookBytes = off_t{1} << 20;

// How far the reading may run on from the start of a look made beside it
// before it waits for that look's answer.
inline constexpr off_t kFlockLookLagBytes = 2 * kFlockLookBytes;

// From this length of the lock table on (about 60 locks on the machine) a
// look costs more than keeping a thread that makes it beside the reading.
inline constexpr size_t kBesideTableBytes = 4096;

// The looks for others' flock locks of one file being read. A look is due
// once kFlockLookBytes have been read ahead since the latest. While the
// lock table is short, the due look is made there and then, so a flock
// taken mid-read is met before another MiB of the file is handed out.
// On a machine with many locks, a look is started on a thread beside the
// reading (posix_flock_watcher.h); at each read ahead once the next look is
// due, an answered look is collected and the next one started, and an
// unanswered one is let run, unless kFlockLookLagBytes have been read since
// it was started: then the reading waits for it. Between a look's start
// and the use of its answer at most kFlockLookLagBytes are read ahead, so
// a flock taken mid-read, which the look running then may miss but the
// next one sees, is met before twice that (4 MiB) more of the file are
// handed out, and before 2 MiB while looks take less time than reading a
// MiB. A file under a MiB starts no thread.
class FlockLooks {
 public:
  // The open looked and found no flock in the way.
  void Opened() {
    unlooked_ = 0;
    denied_ = false;
  }
  // Before `bytes` more of the file `fd` are read ahead: false when a look
  // then due found an exclusive flock of another in the way (which the
  // next call then looks for again, there and then).
  bool ClearFor(int fd, off_t bytes);
  void Read(off_t bytes) { unlooked_ += bytes; }
  // At the close: ends the look in flight and its thread.
  void Closed() { watcher_.Stop(); }

 private:
  bool DueBefore(off_t bytes) const {
    return unlooked_ + bytes > kFlockLookBytes;
  }
  // The look beside the reading may run on while `bytes` more are read.
  bool MayRunOnFor(off_t bytes) const {
    return watcher_.Asked() && !watcher_.Answered() &&
           unlooked_ + bytes <= kFlockLookLagBytes;
  }

  off_t unlooked_ = 0;   // bytes read ahead since the latest look began
  bool denied_ = false;  // the latest look met an exclusive flock
  FlockWatcher watcher_;
};

// Tests pick the way of looking: beside the reading once the lock table is
// `tableBytes` long or longer (kBesideTableBytes unless set).
void LookBesideFrom(size_t tableBytes);

}  // namespace logtally::platform
