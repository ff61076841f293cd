// The platform for Linux and other POSIX systems: DOS file services on POSIX
// files, the tick clock from local time, the console on standard output.
#pragma once

#include "platform/platform.h"

namespace logtally::platform {

// The one POSIX platform, made on the first call; making it prepares the
// standard streams (posix_stdio.h) and installs the handlers of the signals
// that stop a run (posix_signals.h). Install it with Install().
Platform& PosixPlatform();

}  // namespace logtally::platform
