// The start of a run as a new process would see it, on a test platform:
// the platform installed, every module reset, RETRY_COUNT read and the
// console open.
#pragma once

#include "base/run_record.h"
#include "platform/platform.h"
#include "sharedfile/retry_count.h"
#include "textio/console_file.h"

namespace logtally {

inline void StartFreshRun(platform::Platform& platform) {
  platform::Install(&platform);
  StartRecords(RecordStart::kProgram);
  ReadRetryCount();
  OpenConsole();
}

}  // namespace logtally
