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
  char path[kPathCapacity] = {};
};

// Takes the lock of `directory`, waiting up to a few seconds while another
// run holds it. 0, or the errno (EWOULDBLOCK after the wait).
int TakeCommitLock(const char* directory, CommitLock* lock);

// Removes the lock file and lets the lock go. A failed removal is noted
// (cleanup_failures.h).
void ReleaseCommitLock(CommitLock* lock);

// Removes the files of the program's own form (posix_new_file.h) in
// `directory` that belong to this user and that no live run holds. Call
// with the directory's commit lock held, which keeps live commits from
// having backups there. Failures are noted.
void RemoveLeftovers(const char* directory);

}  // namespace logtally::platform
