// The start of a run as a new process would see it, on a test platform:
// the platform installed, every module reset, RETRY_COUNT read and the
// console open.
#pragma once

#include "platform/platform.h"
#include "run/run_sequence.h"
#include "sharedfile/retry_count.h"
#include "textio/console_file.h"

namespace logtally {

inline void StartFreshRun(platform::Platform& platform) {
  platform::Install(&platform);
  ResetAllState();
  ReadRetryCount();
  OpenConsole();
}

}  // namespace logtally
