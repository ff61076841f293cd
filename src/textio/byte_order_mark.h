// The UTF-8 byte-order mark that some editors put at the very start of a
// text file: skipped, so that the first line reads as it was written.
#pragma once

#include <string_view>

#include "textio/text_file.h"

namespace logtally {

// Skips a byte-order mark at the read position of `file`, just opened for
// reading. Fills the buffer with the first bytes and runs the input/output
// check, which names `operation` and the file.
void SkipByteOrderMark(TextFile& file, std::string_view operation);

}  // namespace logtally
