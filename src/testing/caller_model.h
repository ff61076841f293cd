// A plain model of the caller fields, written from the column layout of the
// logon line rather than from the code that reads it: the fuzz targets and
// the caller fields' tests compare the program's fields with it.
#pragma once

#include <string>
#include <string_view>

#include "callerlog/log_layout.h"
#include "testing/test_text.h"

namespace logtally::fuzz {

// From kNameColumn, or kNameAfterTagColumn after a "(" there, up to the
// next "(".
inline std::string ModelName(std::string_view line) {
  const size_t column = kNameColumn;
  const bool tag = line.size() >= column && line[column - 1] == '(';
  size_t start = (tag ? kNameAfterTagColumn : kNameColumn) - 1;
  if (start >= line.size()) return Padded("");
  std::string_view rest = line.substr(start);
  return Padded(rest.substr(0, rest.find('(')));
}

// From kMarkerToPlace columns after the marker tested last among those
// present.
inline std::string ModelPlace(std::string_view line) {
  size_t start = std::string_view::npos;
  for (std::string_view marker : {"(A)", "(G)", "(N)"}) {
    size_t found = line.find(marker);
    if (found != std::string_view::npos) start = found + kMarkerToPlace;
  }
  if (start >= line.size()) return Padded("");
  return Padded(line.substr(start));
}

// The two-column number at `column` (from 1): leading blanks, then a digit
// or two, a sign and a digit, or "$" and a hexadecimal digit; else 0.
inline int ModelNumber(std::string_view line, size_t column) {
  if (column > line.size()) return 0;
  std::string_view text = line.substr(column - 1, 2);
  while (!text.empty() && text[0] == ' ') text.remove_prefix(1);
  auto decimal = [](char c) { return c >= '0' && c <= '9'; };
  if (text.size() == 2 && decimal(text[0]) && decimal(text[1])) {
    return (text[0] - '0') * 10 + (text[1] - '0');
  }
  if (text.size() == 1 && decimal(text[0])) return text[0] - '0';
  if (text.size() == 2 && (text[0] == '+' || text[0] == '-') &&
      decimal(text[1])) {
    return text[0] == '-' ? -(text[1] - '0') : text[1] - '0';
  }
  if (text.size() == 2 && text[0] == '$') {
    char c = text[1];
    if (decimal(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  }
  return 0;
}

// A time as minutes since midnight; an hour outside 0..23 or a minute
// outside 0..59 counts as 0.
inline int ModelMinuteOfDay(std::string_view line) {
  int hour = ModelNumber(line, kHourColumn);
  int minute = ModelNumber(line, kMinuteColumn);
  if (hour < 0 || hour > 23) hour = 0;
  if (minute < 0 || minute > 59) minute = 0;
  return hour * 60 + minute;
}

// A second time earlier than the first is on the next day; both the first
// and the last minute count.
inline int ModelMinutes(std::string_view first, std::string_view last) {
  int from = ModelMinuteOfDay(first);
  int to = ModelMinuteOfDay(last);
  if (to < from) to += 24 * 60;
  return to - from + 1;
}

}  // namespace logtally::fuzz
