/*
 * Turns code page 437 text into UTF-8 byte by byte for HTML and JSON: each character is written as
 * its escape if the format has one, else through the code page table.
 */
#include "bulletin/web_text.h"

#include <cstdint>

#include "base/cp437.h"
#include "bulletin/bulletin_files.h"

namespace logtally {

namespace {

std::string_view HtmlEscape(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return {};
  }
}

std::string_view JsonEscape(char c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    default:
      return {};
  }
}

}  // namespace

void WriteWebChar(TextFile& file, char c) {
  WriteText(file, Cp437Utf8(static_cast<uint8_t>(c)));
}

void WriteWebText(TextFile& file, std::string_view text, WebEscapes escapes) {
  for (char c : text) {
    // Done before the escapes are looked up, so JsonEscape needs no case for control characters,
    // which JSON forbids unescaped in a string.
    if (IsControlByte(c)) c = ' ';
    const std::string_view escaped =
        escapes == WebEscapes::kHtml ? HtmlEscape(c) : JsonEscape(c);
    if (!escaped.empty()) {
      WriteText(file, escaped);
    } else {
      WriteWebChar(file, c);
    }
  }
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // A text of blanks alone comes back empty.
  return text;
}

}  // namespace logtally
