// What a commit of replacements leaves to be told besides its DOS call, kept
// alike on every system: a name found changed, an earlier file that could
// not be put back, a file damaged by a rewrite in place; and, once every new
// file is in place, that the run's files are the new ones whatever follows,
// which decides the run's exit code (system_platform.h).
#pragma once

#include <cstddef>

namespace logtally::platform {

enum class CommitTrouble {
  // The name leads to another file than when it was checked; nothing was
  // written through it.
  kNameChanged,
  // The earlier file could not be put back under its name; `other` holds it.
  kEarlierKeptAs,
  // A rewrite in place failed midway: the file is neither earlier nor new.
  kDamaged,
  // A new file put where there was none could not be taken away again.
  kNewLeft,
};

// Notes a trouble of `target`; only the first few of a run are kept.
void NoteCommitTrouble(CommitTrouble kind, const char* target,
                       const char* other = "");
// The oldest trouble not yet told, with its names cut to the capacities.
bool TakeCommitTrouble(CommitTrouble* kind, char* target, size_t capacity,
                       char* other, size_t otherCapacity);
// True when a trouble that leaves no pair of earlier files was noted (kept
// as another name, or damaged) since the start of the run.
bool EarlierFilesLost();

// Says that every new file is in place. Async-signal-safe to read.
void NoteFilesReplaced();
bool FilesReplaced();
// Notes why a run whose files were replaced ends with kExitOutputFailed
// anyway (a directory that could not be synced); the first is kept.
void NoteReplacedButTrouble(const char* line);
// The line noted, or "".
const char* ReplacedButTrouble();

// Forgets all of the above (for tests).
void ResetCommitOutcome();

}  // namespace logtally::platform
