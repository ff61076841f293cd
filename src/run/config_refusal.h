// The one console line that refuses a configuration, quoting what was read
// and saying what is expected, and the exit code 78 that follows it.
#pragma once

#include <string_view>

#include "base/bounded_string.h"

namespace logtally {

using RefusalText = BoundedString<255>;

// `text` := "Logtally.CFG " + `lines` + ": ".
void StartRefusal(RefusalText& text, std::string_view lines);
// Appends `value` between double quotes.
void AppendQuoted(RefusalText& text, std::string_view value);

// Shows `text` as one console line and ends the run with exit code 78.
[[noreturn]] void Refuse(const RefusalText& text);

// "Logtally.CFG line N: "value" expected" as one refusal.
[[noreturn]] void RefuseLine(int line, std::string_view value,
                             std::string_view expected);

}  // namespace logtally
