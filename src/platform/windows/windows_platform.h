// The platform for Windows: DOS file services on Win32 files, whose share
// modes and byte-range locks are those of DOS, the tick clock from
// GetTickCount64, the console on standard output.
#pragma once

#include "platform/platform.h"

namespace logtally::platform {

// The one Windows platform, made on the first call. Install it with
// Install().
Platform& WindowsPlatform();

}  // namespace logtally::platform
