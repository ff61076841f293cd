// Translation of Win32 error codes (GetLastError) into the DOS error codes
// that the program's file services report.
#pragma once

#include <cstdint>

namespace logtally::platform {

// The DOS error code for the Win32 error `error`. Another process's deny
// mode (sharing violation) and its locked byte range (lock violation) both
// come out as access denied, as on DOS; an unknown error as general failure.
uint16_t DosErrorFromWin32(uint32_t error);

}  // namespace logtally::platform
