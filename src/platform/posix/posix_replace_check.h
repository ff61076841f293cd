// Whether a run could replace a file on POSIX, found out without changing
// anything: no file is made, opened for writing or locked. It asks what a
// run meets on the way that waiting would not lift: the name and its
// directory, the permissions of both for this user, a read-only file
// system, a sticky directory, the commit lock and the room on the disk.
// Other processes' locks, which a run waits out, are not looked for.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace logtally::platform {

// Platform::CheckReplacement on POSIX.
DosCall CheckReplacementOf(const char* name, uint32_t bytes);

}  // namespace logtally::platform
