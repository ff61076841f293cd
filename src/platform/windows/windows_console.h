// The console on standard output: on a console window, a screen kept in
// place through the console API, in UTF-16; anywhere else (a file, a pipe),
// a plain transcript in UTF-8.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace logtally::platform {

// The console, chosen and made on the first call by whether standard output
// is a console window.
Console& StandardOutputConsole();

// Brings the console's output up to date for the end of the process, the
// transcript's unfinished row included. Returns 0, or the DOS error code of
// a failed output; 0 when the console was never made.
uint16_t FinishStandardOutputConsole();

}  // namespace logtally::platform
