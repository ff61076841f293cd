// The DOS error codes that the platforms give and the program reports, named
// once. Only 2, 3, 5 and 206 steer the retries; the others are shown as
// numbers.
#pragma once

#include <cstdint>

namespace logtally::platform {

inline constexpr uint16_t kDosInvalidFunction = 1;
inline constexpr uint16_t kDosFileNotFound = 2;
inline constexpr uint16_t kDosPathNotFound = 3;
inline constexpr uint16_t kDosTooManyOpenFiles = 4;
inline constexpr uint16_t kDosAccessDenied = 5;
inline constexpr uint16_t kDosInvalidHandle = 6;
inline constexpr uint16_t kDosInsufficientMemory = 8;
inline constexpr uint16_t kDosInvalidAccessCode = 12;
inline constexpr uint16_t kDosNotSameDevice = 17;
inline constexpr uint16_t kDosDriveNotReady = 21;
inline constexpr uint16_t kDosSeekError = 25;
inline constexpr uint16_t kDosGeneralFailure = 31;
inline constexpr uint16_t kDosDiskFull = 39;
inline constexpr uint16_t kDosUnexpectedNetworkError = 59;
inline constexpr uint16_t kDosNetworkNameDeleted = 64;
inline constexpr uint16_t kDosFileExists = 80;
inline constexpr uint16_t kDosInvalidParameter = 87;
inline constexpr uint16_t kDosBrokenPipe = 109;
// A name or path longer than the system takes (as OS/2 and Windows number
// it); reported with a line that says so, and not retried.
inline constexpr uint16_t kDosFilenameExceedsRange = 206;

}  // namespace logtally::platform
