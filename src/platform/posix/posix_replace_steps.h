// The steps of making and committing replacements, each a place where a
// test may make the step fail with an errno of its choosing, or do
// something (raise a signal) just before it. Without a hook every step
// runs as it is.
#pragma once

namespace logtally::platform {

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

// 0, or the errno the installed hook chose for this step.
int ReplaceStepFault(ReplaceStep step);

}  // namespace logtally::platform
