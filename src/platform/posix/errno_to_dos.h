// Translation of POSIX errno values into the DOS error codes that the
// program's file services report.
#pragma once

#include <cstdint>

namespace logtally::platform {

// The DOS error code for `errorNumber` (an errno value). Callers that can
// tell a missing file from a missing directory (both ENOENT) do so before
// calling this; here ENOENT means "file not found".
uint16_t DosErrorFromErrno(int errorNumber);

}  // namespace logtally::platform
