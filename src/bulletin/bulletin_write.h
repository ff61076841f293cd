// Write helpers shared by the bulletin sections: empty lines, runs of one
// character, and text typed by callers.
#pragma once

#include <string_view>

#include "textio/io_check.h"
#include "textio/text_file.h"

namespace logtally {

// Writes an empty line as one statement.
void WriteEmptyLine(TextFile& file);

// Writes `count` copies of `c`.
void WriteRepeated(TextFile& file, char c, int count);

// Writes text that a caller typed, left-aligned in a field of `width`. Bytes
// 0 to 31 and 127 are written as blanks, so that no control or escape
// sequence of a caller reaches the terminals of those who read the bulletin.
void WriteCallerText(TextFile& file, std::string_view text, int width);

}  // namespace logtally
