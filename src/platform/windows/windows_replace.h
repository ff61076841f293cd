// Files replaced whole on Windows: a new file is written beside the earlier
// one and put in its place only when the run commits, so that a reader
// opening the name at any moment sees the whole earlier file or the whole
// new one, and a run that fails or is stopped leaves the earlier file as it
// was. The new files not yet committed are kept in a small fixed table,
// guarded by a lock, whose files the console stop handler may remove
// (windows_stop.h) from its own thread.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace logtally::platform {

// Gives a handle open for writing a new file that is to take the place of
// the file `name` leads to (links followed, the existing spelling kept).
// Another process's deny-write or deny-all on the earlier file, a viewer
// that does not share its deletion, or an earlier file that may not be
// written, refuses it with access denied, and nothing is made. Where the name
// leads to no disk file (NUL, CON) or no new file can be made beside it, the
// handle writes the file in place as CreateOrEmpty does, and committing leaves
// it.
DosCall CreateReplacementFile(const char* name);

// Puts every new file in place of its target (MoveFileExW), all of them or
// none, keeping the earlier file's attributes. Commits of other runs into
// the same directories wait for each other (a lock file deleted on close),
// and new files that killed runs left there are removed. A target that
// another process holds without sharing deletion fails it with access
// denied before anything is put in place, the replacements still pending.
// Returns the first failure's DOS code.
DosCall CommitPendingReplacements();

// Removes the new files not committed, and forgets them.
void DiscardPendingReplacements();

// Removes the new files not committed, from any thread; the table is left
// as it is, for the process is about to end.
void RemovePendingNewFiles();

}  // namespace logtally::platform
