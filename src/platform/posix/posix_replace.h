// Files replaced whole on POSIX (pending_replacements.h): the new file is
// made beside the file that the name resolves to and renamed over it when
// the run commits (posix_commit.h). The stop signals' handler may remove the
// new files meanwhile (posix_signals.h).
#pragma once

#include <signal.h>

#include "platform/pending_replacements.h"
#include "platform/platform.h"
#include "platform/posix/posix_names.h"
#include "platform/posix/posix_signals.h"

namespace logtally::platform {

struct PendingReplacement {
  volatile sig_atomic_t pending;  // newPath names a file of ours
  bool hadEarlier;                // target existed when newPath was made
  bool copyInto;                  // the target has other hard links
  int syncFd;                     // the new file, kept open for fsync
  char newPath[kPathCapacity];
  char target[kPathCapacity];
  // While a commit runs: another name of the earlier file and of the new
  // one, so that the commit can be undone; empty where links fail.
  char backupPath[kPathCapacity];
  char sparePath[kPathCapacity];
};

using PosixReplacements =
    PendingReplacements<PendingReplacement, StopSignalsHeld>;

// The process's one table.
PosixReplacements& ThePendingReplacements();

// Platform::CreateReplacement on POSIX. A symbolic link stays a link and
// its target is replaced; the new file gets the earlier one's permission
// bits and, where the process may set them, its owner and group.
DosCall CreateReplacementFile(const char* name);

// Removes the new files not committed, and forgets them.
void DiscardPendingReplacements();

// Removes the new files not committed. Async-signal-safe: only unlink on
// paths kept in fixed buffers.
void RemovePendingNewFiles();

// Removes a file of the program's own; a failure is noted
// (cleanup_failures.h).
void RemoveOwnFile(const char* path);

// The steps of making and committing replacements, each a place where a
// test may make the step fail with an errno of its choosing, or do
// something (raise a signal) just before it.
enum class ReplaceStep {
  kKeepMode,       // the earlier file's owner and mode on the new file
  kSync,           // fsync of a new file
  kCommitLock,     // taking a directory's commit lock
  kBackup,         // the extra names that let a commit be undone
  kRename,         // a new file put in place
  kSyncDirectory,  // fsync of a directory after its renames
  kRemove,         // removing a file of the program's own
};

// Returns 0 to let the step run, or the errno it is to fail with.
using ReplaceStepHook = int (*)(ReplaceStep step);

// Installs `hook` (nullptr for none). For tests.
void SetReplaceStepHook(ReplaceStepHook hook);

// 0, or the errno the installed hook chose for this step (none: 0).
int ReplaceStepFault(ReplaceStep step);

}  // namespace logtally::platform
