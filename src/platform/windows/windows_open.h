// The name-based DOS file services on Windows: open, create, find first and
// the comparison of two names. Names are code page 437 bytes, turned into
// UTF-16 for the Win32 API; either slash separates, letter case does not
// count, and a drive letter names a drive. Every open lets other processes
// read, write and delete the file meanwhile ("deny none"); another
// process's deny mode refuses the open with access denied.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace logtally::platform {

// Opens an existing file; `mode` is the DOS access code (0 read, 1 write,
// 2 read and write) plus sharing bits, all of which are treated as
// deny-none. A directory is refused with access denied, and so is, for
// reading, anything but a disk file (NUL, CON, a pipe); the open itself
// never waits.
DosCall OpenExisting(const char* name, uint8_t mode);

// Creates the file, or empties it when it exists, open for reading and
// writing (the console, CON, for writing alone). A file that another
// process holds open without sharing writing is refused, and left as it was.
DosCall CreateOrEmpty(const char* name);

// Notes why opening `name` failed with the Win32 error `error`, when no wait
// can lift it (NoteRefusal): the file's permissions or its read-only
// attribute, a write-protected disk. A sharing or lock violation (another
// process's share mode or lock) is no such failure.
void NoteOpenFailure(const wchar_t* name, uint32_t error);

// The DOS code of a failed open by name: an invalid handle, which no open
// is given, comes from a console device of a process that has no console
// and is access denied.
uint16_t OpenFailureCode(uint32_t win32Error);

// True when an entry of that name (wildcards allowed) exists. Directories,
// hidden and system files match only when the attribute mask has their bit.
bool FindEntry(const char* name, uint8_t attributeMask);

// True when both names lead to one file, or when neither exists and both
// name one place.
bool SameEntry(const char* a, const char* b);

}  // namespace logtally::platform
