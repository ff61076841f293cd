// The commit locks on Windows: in each directory that a commit puts new
// files in, a lock file opened by one run at a time and deleted when its
// handle closes, which the system does for a killed run too. While a run
// holds the lock it also removes the new files that killed runs left there.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace logtally::platform {

// Takes the commit lock of every directory a pending file goes to, in one
// order, waiting a few seconds for another run's, and removes what killed
// runs left there. 0 or the Win32 error; on failure none is held.
DWORD TakeCommitLocks();

// Lets every commit lock go.
void ReleaseCommitLocks();

}  // namespace logtally::platform
