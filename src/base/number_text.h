// Conversions between whole numbers and text: optional "+" or "-" and
// decimal digits, or "$" and hexadecimal digits, magnitude below 2^31.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bounded_string.h"

namespace logtally {

// True when `text` is wholly one number in the syntax above.
bool ParseWholeNumber(std::string_view text, int32_t& value);

// True when `text` is wholly one number in the syntax above, of any
// magnitude: one of `limit` or more gives `limit` (with its sign).
bool ParseSaturatedNumber(std::string_view text, int64_t limit, int64_t& value);

// Leading blanks are skipped. A text that is not wholly a number gives 0 and
// sets `errorColumn` to the column (from 1) of the first character that does
// not fit; otherwise `errorColumn` is 0.
int32_t TextToNumber(std::string_view text, int& errorColumn);

// The number in decimal, "-" before negatives. Returns the length written;
// `out` must hold 21 characters.
int FormatDecimal(int64_t value, char* out);

template <int N>
void NumberToText(int64_t value, BoundedString<N>& text) {
  char digits[21];
  text.Assign({digits, static_cast<size_t>(FormatDecimal(value, digits))});
}

}  // namespace logtally
