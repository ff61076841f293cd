// The flock(2) locks that other processes hold, read from the kernel's lock
// table (/proc/locks) without taking any lock: a probe lock of our own would
// look, for a moment, like a lock to another run doing the same.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace logtally::platform {

enum class FlockHeld { kNone, kShared, kExclusive };

// One entry of the lock table that holds (not waits for) a flock lock.
struct FlockEntry {
  unsigned deviceMajor;
  unsigned deviceMinor;
  unsigned long long inode;
  bool exclusive;
};

// Reads one line of /proc/locks ("2: FLOCK  ADVISORY  WRITE 812 08:01:1234
// 0 EOF"). True, with `*entry` filled, for a flock lock that is held; false
// for other kinds of lock, for waiters ("->") and for lines it cannot read.
bool ParseFlockEntry(const char* line, size_t length, FlockEntry* entry);

// The strongest flock lock held on the file of `device` and `inode`. This
// program takes no lock, so every one found is another's. Where the table
// cannot be read (no /proc), flock locks are not seen and the file counts
// as free of them; record and open-file-description locks are still seen
// (posix_locks.h). Locks of processes outside this process's PID namespace
// do not appear in the table either.
FlockHeld FlockOnFile(dev_t device, ino_t inode);

// The same in the table opened by OpenLockTable as `fd`: a thread that
// looks beside the reading keeps a descriptor of its own, since the reads
// of one descriptor from two threads would restart each other's.
int OpenLockTable();
FlockHeld FlockOnFileIn(int fd, dev_t device, ino_t inode);

// How many times this process has read the lock table. A read costs in
// proportion to every lock on the machine, so how often readers make it
// is worth counting (the tests do).
unsigned long LockTableReads();

// The length of the lock table when it was last read to its end (0 before
// that, or where it cannot be read): how much a look costs.
size_t LockTableBytes();

// False where the lock table cannot be read, so that flock locks go unseen.
bool LockTableReadable();

}  // namespace logtally::platform
