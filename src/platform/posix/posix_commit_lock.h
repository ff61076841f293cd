// The commit lock of a bulletin directory: the file ".logtally.lock" in it,
// held with an exclusive flock by the one run that is putting its new files
// in place there. A run killed while holding it leaves the file but not the
// flock, so the next run takes it as its own and removes it when done. While
// a run holds the lock it also removes what killed runs left there.
#pragma once

#include <cstddef>

#include "platform/posix/posix_names.h"

namespace logtally::platform {

struct CommitLock {
  int fd = -1;
  int directory = -1;  // not owned
  char path[kPathCapacity] = {};
};

// Takes the lock of the directory open as `directory` (whose path is
// `directoryPath`), waiting up to a few seconds while another run holds
// it. 0, or the errno (EWOULDBLOCK after the wait). A lock file made here
// for a lock that then failed is removed again.
int TakeCommitLock(int directory, const char* directoryPath, CommitLock* lock);

// Removes the lock file and lets the lock go. A failed removal is noted
// (cleanup_failures.h).
void ReleaseCommitLock(CommitLock* lock);

// Removes the names of the program's own form (posix_new_file.h) in the
// directory open as `directory` that belong to this user and that killed
// runs left: an extra name of a file that has another name too, and a new
// file that no live run holds. A backup that is the only name left of an
// earlier file stays, its path put in `keptBackup` (kPathCapacity bytes).
// Call with the directory's commit lock held, which keeps live commits from
// having extra names there. Failures are noted.
void RemoveLeftovers(int directory, const char* directoryPath,
                     char* keptBackup);

}  // namespace logtally::platform
