#include "base/number_text.h"

namespace logtally {

namespace {

constexpr int64_t kMagnitudeLimit = int64_t{1} << 31;

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'a' && c <= 'f')
    value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    value = c - 'A' + 10;
  return value < base ? value : -1;
}

// Parses as much of `text` as fits the syntax. Returns the index of the
// first character that does not fit; `complete` tells whether at least one
// digit was read, so that the prefix is a number. A magnitude that would
// reach `limit` ends the number there, or with `saturate` stays at `limit`
// while the digits go on.
size_t ParsePrefix(std::string_view text, int64_t limit, bool saturate,
                   int64_t& value, bool& complete) {
  size_t i = 0;
  bool negative = false;
  int base = 10;
  value = 0;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  size_t firstDigit = i;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0) break;
    int64_t next = value * base + digit;
    if (next >= limit) {
      if (!saturate) break;
      next = limit;
    }
    value = next;
  }
  complete = i > firstDigit;
  if (negative) value = -value;
  return i;
}

size_t ParsePrefix(std::string_view text, int64_t& value, bool& complete) {
  return ParsePrefix(text, kMagnitudeLimit, false, value, complete);
}

}  // namespace

bool ParseWholeNumber(std::string_view text, int32_t& value) {
  int64_t parsed = 0;
  bool complete = false;
  size_t end = ParsePrefix(text, parsed, complete);
  bool whole = complete && end == text.size();
  value = whole ? static_cast<int32_t>(parsed) : 0;
  return whole;
}

bool ParseSaturatedNumber(std::string_view text, int64_t limit,
                          int64_t& value) {
  bool complete = false;
  size_t end = ParsePrefix(text, limit, true, value, complete);
  bool whole = complete && end == text.size();
  if (!whole) value = 0;
  return whole;
}

int32_t TextToNumber(std::string_view text, int& errorColumn) {
  size_t blanks = 0;
  while (blanks < text.size() && text[blanks] == ' ') ++blanks;
  int32_t value = 0;
  if (ParseWholeNumber(text.substr(blanks), value)) {
    errorColumn = 0;
    return value;
  }
  int64_t ignored = 0;
  bool complete = false;
  size_t end = blanks + ParsePrefix(text.substr(blanks), ignored, complete);
  errorColumn = static_cast<int>(end) + 1;
  return 0;
}

int FormatDecimal(int64_t value, char* out) {
  char reversed[20];
  int count = 0;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value)
                                 : static_cast<uint64_t>(value);
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int length = 0;
  if (value < 0) out[length++] = '-';
  while (count > 0) out[length++] = reversed[--count];
  return length;
}

}  // namespace logtally
