// Files replaced whole: a new file is written beside the earlier one and
// renamed over it only when the run commits, so that a reader opening the
// name at any moment sees the whole earlier file or the whole new one, and
// a run that fails or is stopped leaves the earlier file as it was. The new
// files not yet committed are kept in a small fixed table, whose paths a
// signal handler may remove (posix_signals.h).
#pragma once

#include "platform/platform.h"

namespace logtally::platform {

// Gives a handle open for writing a new file that is to take the place of
// the file `name` resolves to (letter case blind, backslashes as "/",
// symbolic links followed: a link stays a link and its target is replaced).
// Another process's lock on the earlier file refuses it with access
// denied, and nothing is made. The new file has the earlier file's
// permission bits and, where the process may set them, its owner and group;
// a file that did not exist gets the usual mode for new files. Where the
// name exists as no regular file (a device, a FIFO) or no new file can be
// made beside it (the directory is not writable), the handle writes the
// file in place as CreateOrEmpty does, and committing leaves it.
DosCall CreateReplacementFile(const char* name);

// Syncs each new file to disk and renames it over its target, in the order
// they were made. Stops at the first failure and returns its DOS code; that
// replacement and those after it stay pending.
DosCall CommitPendingReplacements();

// Removes the new files not committed, and forgets them.
void DiscardPendingReplacements();

// Removes the new files not committed. Async-signal-safe: only unlink on
// paths kept in fixed buffers.
void RemovePendingNewFiles();

}  // namespace logtally::platform
