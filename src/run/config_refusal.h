// Refusing Logtally.CFG: one console line that says what is wrong and what
// to do, then exit code 78. The checks of the file's lines use it, and so
// does the reading of the file, for a file saved as UTF-16.
#pragma once

#include <string_view>

namespace logtally {

// Ends the run with `text` as the last console line and exit code 78.
[[noreturn]] void RefuseConfig(std::string_view text);

}  // namespace logtally
