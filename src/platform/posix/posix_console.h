// The console on standard output: a screen kept in place on a terminal, a
// plain transcript anywhere else (a file, a pipe).
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace logtally::platform {

struct ScreenSize {
  int width;
  int height;
};

// The size of the terminal on `fd`, or 80 x 25 when it tells none.
ScreenSize TerminalSize(int fd);

// The console, chosen and made on the first call by whether standard output
// is a terminal.
Console& StandardOutputConsole();

// Brings the console's output up to date for the end of the process, the
// transcript's unfinished row included. Returns 0, or the DOS error code of
// a failed output; 0 when the console was never made.
uint16_t FinishStandardOutputConsole();

}  // namespace logtally::platform
