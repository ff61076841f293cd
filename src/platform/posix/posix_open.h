// The name-based DOS file services on POSIX: open, create and find first.
// Names are resolved without regard to letter case (posix_names.h), files
// open deny-none and honour the locks of others (posix_locks.h), and the
// handles they give belong to the table of posix_handles.h.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace logtally::platform {

// Opens an existing file; `mode` is the DOS access code (0 read, 1 write,
// 2 read and write) plus sharing bits, all of which are treated as
// deny-none. A directory is refused with access denied, and so is, for
// reading, anything but a regular file (a FIFO, socket or device); the open
// itself never waits.
DosCall OpenExisting(const char* name, uint8_t mode);

// Creates the file, or empties it when it exists, open for reading and
// writing. An existing file spelled otherwise is used; only a name that
// matches nothing is created as written. A file that another process holds
// a lock on is refused, and left as it was.
DosCall CreateOrEmpty(const char* name);

// For a look at a file without opening it (posix_replace_check.h): notes
// why opening the resolved `path` would fail with `error`, as a failed open
// notes it, and gives the DOS code that the open would give.
uint16_t NoteOpenWouldFail(const char* path, int error);

// True when an entry of that name exists. Directories match only when the
// attribute mask has the directory bit; every other entry always matches.
bool FindEntry(const char* name, uint8_t attributeMask);

}  // namespace logtally::platform
