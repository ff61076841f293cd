#include "callerlog/caller_fields.h"

#include <cstring>

#include "base/byte_scan.h"
#include "base/number_text.h"
#include "callerlog/record_lines.h"

namespace logtally {

namespace {

CallerFieldsRecord fields;

constexpr int kNameColumn = 18;
constexpr int kNameAfterTagColumn = 22;
constexpr int kNameSearchLimit = 30;
constexpr int kMarkerToPlace = 4;
constexpr int kHourColumn = 11;
constexpr int kMinuteColumn = 14;
constexpr int kHoursPerDay = 24;
constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerDay = kHoursPerDay * kMinutesPerHour;
constexpr std::string_view kPlaceMarkers[] = {"(A)", "(G)", "(N)"};

using LogLine = BoundedString<kLogLineWidth>;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The two-column number at `column`; 0 when it does not convert. Two digits,
// or a blank and a digit, are read directly: they are nearly every case.
int TwoDigitNumber(const LogLine& line, int column) {
  std::string_view text = line.Columns(column, 2);
  if (text.size() == 2 && IsDigit(text[1])) {
    if (IsDigit(text[0])) return (text[0] - '0') * 10 + (text[1] - '0');
    if (text[0] == ' ') return text[1] - '0';
  }
  int errorColumn = 0;
  return TextToNumber(text, errorColumn);
}

// The time in columns 11 to 15 as minutes since midnight. An hour outside
// 0 to 23 or a minute outside 0 to 59 counts as 0, like a field that is no
// number, so that no call can come out negative or longer than a day.
int MinuteOfDay(const LogLine& line) {
  int hour = TwoDigitNumber(line, kHourColumn);
  int minute = TwoDigitNumber(line, kMinuteColumn);
  if (hour < 0 || hour >= kHoursPerDay) hour = 0;
  if (minute < 0 || minute >= kMinutesPerHour) minute = 0;
  return hour * kMinutesPerHour + minute;
}

// The column (from 1) where the place starts: 4 after the first "(N)", else
// the first "(G)", else the first "(A)"; 0 when the line holds none.
int PlaceColumn(std::string_view line) {
  size_t first[3] = {std::string_view::npos, std::string_view::npos,
                     std::string_view::npos};
  for (size_t at = line.find('('); at != std::string_view::npos;
       at = line.find('(', at + 1)) {
    if (at + 2 >= line.size() || line[at + 2] != ')') continue;
    for (int marker = 0; marker < 3; ++marker) {
      if (line[at + 1] == kPlaceMarkers[marker][1] &&
          first[marker] == std::string_view::npos) {
        first[marker] = at;
      }
    }
  }
  for (int marker = 2; marker >= 0; --marker) {
    if (first[marker] != std::string_view::npos) {
      return static_cast<int>(first[marker]) + 1 + kMarkerToPlace;
    }
  }
  return 0;
}

// `field` := `text` cut or filled with blanks to exactly 25 characters,
// built whole in a local buffer and stored in one fixed-size copy.
void SetPadded(BoundedString<kNameWidth>& field, std::string_view text) {
  char padded[kNameWidth];
  std::memset(padded, ' ', kNameWidth);
  size_t count = text.size() < kNameWidth ? text.size() : kNameWidth;
  CopyBytes(padded, text.data(), count);
  field.Assign({padded, kNameWidth});
}

}  // namespace

CallerFieldsRecord& CallerFields() { return fields; }
void ResetCallerFields() { fields = CallerFieldsRecord{}; }

void ExtractCallerName() {
  const LogLine& line = RecordScanner().RecordFirstLine;
  int start = line.At(kNameColumn) == '(' ? kNameAfterTagColumn : kNameColumn;
  int count = 0;
  // Past the line's end At() gives no "(", so the search limit ends it.
  for (int position = start;; ++position) {
    ++count;
    if (line.At(position) == '(') {
      --count;
      break;
    }
    if (count > kNameSearchLimit) break;
  }
  SetPadded(fields.CallerName, line.Columns(start, count));
}

void ExtractCallerPlace() {
  int start = PlaceColumn(RecordScanner().RecordFirstLine.View());
  // A logon line without any marker gives no place: 25 blanks.
  SetPadded(fields.CallerPlace,
            start > 0
                ? RecordScanner().RecordFirstLine.Columns(start, kNameWidth)
                : std::string_view());
}

void ComputeCallMinutes() {
  int first = MinuteOfDay(RecordScanner().RecordFirstLine);
  int last = MinuteOfDay(RecordScanner().RecordLastLine);
  // A time earlier than the logon is on the next day.
  if (last < first) last += kMinutesPerDay;
  // Both the first and the last minute count.
  fields.CallMinutes = static_cast<int16_t>(last - first + 1);
}

}  // namespace logtally
