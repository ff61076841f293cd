// Text of the bulletin in the formats read off the board (the HTML page and
// the JSON list): code page 437 written as UTF-8, with the escapes of the
// format.
#pragma once

#include <string_view>

#include "textio/text_file.h"

namespace logtally {

enum class WebEscapes {
  kHtml,  // & < > and " as character references
  kJson,  // " and \ after a backslash
};

// Writes `text`, read as code page 437, as UTF-8: its control bytes as
// blanks (as in the bulletins), the characters that `escapes` names
// escaped.
void WriteWebText(TextFile& file, std::string_view text, WebEscapes escapes);

// Writes one code page 437 character as UTF-8, unescaped.
void WriteWebChar(TextFile& file, char c);

// `text` without the blanks that fill it to its field.
std::string_view WithoutTrailingBlanks(std::string_view text);

}  // namespace logtally
