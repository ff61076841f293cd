// One whole console line as one write statement, checked; and a run's last
// line, which also reaches the operator when the console has failed.
#pragma once

#include <string_view>

namespace logtally {

// Writes `text` and a line end to the console, then runs the check.
void ConsoleLine(std::string_view text);

// Writes `text` as a console line, and to the platform's diagnostic
// channel as well when the console has failed, for the line that ends a run.
void ConsoleLastLine(std::string_view text);

}  // namespace logtally
