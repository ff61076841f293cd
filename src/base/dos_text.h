// The control bytes of DOS text: lines end with CR LF (a lone CR or LF is
// read as a line end too), and byte 26 marks the end of a file's text.
#pragma once

#include <cstdint>

namespace logtally {

inline constexpr uint8_t kLineFeed = 10;
inline constexpr uint8_t kCarriageReturn = 13;
inline constexpr uint8_t kEndOfFileMark = 26;

}  // namespace logtally
