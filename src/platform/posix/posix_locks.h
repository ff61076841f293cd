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
// returns how many leading bytes are free of others' write locks (and of an
// exclusive flock, which covers everything). `length` when all are free.
off_t ReadableBytes(int fd, off_t start, off_t length);

}  // namespace logtally::platform
