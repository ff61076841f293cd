// One whole console line as one write statement, checked.
#pragma once

#include <string_view>

namespace logtally {

// Writes `text` and a line end to the console, then runs the check.
void ConsoleLine(std::string_view text);

}  // namespace logtally
