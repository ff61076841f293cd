// Text that tests build their inputs and expectations from: lines joined
// with CR LF ends, and names blank-filled to the width of a caller field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "callerlog/config.h"

namespace logtally {

// Each line followed by `lineEnd`.
inline std::string JoinedLines(const std::vector<std::string>& lines,
                               std::string_view lineEnd) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += lineEnd;
  }
  return bytes;
}

// Each line followed by CR LF, as the board's files end their lines.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
  return JoinedLines(lines, "\r\n");
}

// `text` cut or blank-filled to the 25 columns of a name or place.
inline std::string Padded(std::string_view text) {
  std::string padded(text.substr(0, kNameWidth));
  padded.resize(kNameWidth, ' ');
  return padded;
}

}  // namespace logtally
