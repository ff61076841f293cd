// Files replaced whole on POSIX (pending_replacements.h): the new file is
// made beside the file that the name resolves to and renamed over it when
// the run commits (posix_commit.h). The stop signals' handler may remove the
// new files meanwhile (posix_signals.h).
#pragma once

#include <signal.h>

#include "platform/pending_replacements.h"
#include "platform/platform.h"
#include "platform/posix/posix_names.h"
#include "platform/posix/posix_new_file.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/posix_walk.h"

namespace logtally::platform {

struct PendingReplacement {
  volatile sig_atomic_t pending;  // newLeaf names a file of ours
  bool hadEarlier;                // target existed when newLeaf was made
  bool copyInto;                  // the target has other hard links
  int syncFd;                     // the new file, kept open for fsync
  int directory;                  // the target's directory (posix_walk.h)
  int copyFd;                     // while committing: the target, to rewrite
  dev_t earlierDevice;            // the earlier file as it was checked
  ino_t earlierInode;
  char newLeaf[kNameCapacity];
  char targetLeaf[kLeafCapacity];
  char target[kPathCapacity];  // the target's path, for reports
  char name[kPathCapacity];    // the name given to CreateReplacement
  // While a commit runs: another name of the earlier file and of the new
  // one, so that the commit can be undone; empty where links fail.
  char backupLeaf[kNameCapacity];
  char spareLeaf[kNameCapacity];
};

using PosixReplacements =
    PendingReplacements<PendingReplacement, StopSignalsHeld>;

// The process's one table.
PosixReplacements& ThePendingReplacements();

// Platform::CreateReplacement on POSIX. A symbolic link stays a link and
// its target is replaced; the new file gets the earlier one's permission
// bits and, where the process may set them, its owner and group. A name of
// the form of the program's own files (posix_new_file.h) is refused.
DosCall CreateReplacementFile(const char* name);

// Removes the new files not committed, and forgets them.
void DiscardPendingReplacements();

// Removes the new files not committed. Async-signal-safe: only unlink on
// paths kept in fixed buffers.
void RemovePendingNewFiles();

// Removes the file `leaf` of the program's own from `directory`, whose path
// is `directoryPath`; a failure is noted (cleanup_failures.h) with the
// file's path.
void RemoveOwnFile(int directory, const char* directoryPath, const char* leaf);

// RemoveOwnFile for the entry `leaf` beside the slot's target.
void RemoveOwnFileBeside(const PendingReplacement& slot, const char* leaf);

// Puts the path of the entry `leaf` beside the slot's target in `out`
// (kPathCapacity bytes).
void PathBesideTarget(const PendingReplacement& slot, const char* leaf,
                      char* out);

// The steps of making and committing replacements, each a place where a
// test may make the step fail with an errno of its choosing, or do
// something (raise a signal) just before it.
enum class ReplaceStep {
  kKeepMode,       // the earlier file's owner and mode on the new file
  kSync,           // fsync of a new file
  kCommitLock,     // taking a directory's commit lock
  kLockOpened,     // the lock file opened, not yet locked (its error unused)
  kBackup,         // the extra names that let a commit be undone
  kReserve,        // room reserved for a rewrite in place
  kRename,         // a new file put in place
  kRewrite,        // a rewrite in place, once its bytes are written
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
