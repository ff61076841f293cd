#include "callerlog/caller_fields.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/byte_scan.h"
#include "base/number_text.h"
#include "callerlog/record_lines.h"
#include "textio/line_scan.h"

namespace logtally {

namespace {

CallerFieldsRecord fields;

constexpr int kNameColumn = 18;
constexpr int kNameAfterTagColumn = 22;
constexpr int kMarkerToPlace = 4;
constexpr int kHourColumn = 11;
constexpr int kMinuteColumn = 14;
constexpr int kHoursPerDay = 24;
constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerDay = kHoursPerDay * kMinutesPerHour;
constexpr std::string_view kPlaceMarkers[] = {"(A)", "(G)", "(N)"};

using LogLine = BoundedString<kLogLineWidth>;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// TwoDigitNumber for text that is not two digits or a blank and a digit.
[[gnu::noinline]] int ConvertedTwoColumns(const LogLine& line, int column) {
  int errorColumn = 0;
  return TextToNumber(line.Columns(column, 2), errorColumn);
}

// The two-column number at `column`; 0 when it does not convert. Two digits,
// or a blank and a digit, are read directly: they are nearly every case.
inline int TwoDigitNumber(const LogLine& line, int column) {
  std::string_view text = line.View();
  if (text.size() > static_cast<size_t>(column)) {
    char tens = text[static_cast<size_t>(column) - 1];
    char ones = text[static_cast<size_t>(column)];
    if (IsDigit(ones)) {
      if (IsDigit(tens)) return (tens - '0') * 10 + (ones - '0');
      if (tens == ' ') return ones - '0';
    }
  }
  return ConvertedTwoColumns(line, column);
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
// the first "(G)", else the first "(A)"; 0 when the line holds none. The
// "(" are found sixteen at a time: the line's storage holds all its
// kLogLineWidth characters, whatever its length.
int PlaceColumn(const LogLine& line) {
  std::string_view text = line.View();
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  size_t first[3] = {std::string_view::npos, std::string_view::npos,
                     std::string_view::npos};
  for (size_t block = 0; block < text.size(); block += 16) {
    for (uint32_t bits = EqualBytes16(bytes + block, '('); bits != 0;
         bits &= bits - 1) {
      size_t at = block + static_cast<size_t>(std::countr_zero(bits));
      if (at + 2 >= text.size() || text[at + 2] != ')') continue;
      for (int marker = 0; marker < 3; ++marker) {
        if (text[at + 1] == kPlaceMarkers[marker][1] &&
            first[marker] == std::string_view::npos) {
          first[marker] = at;
        }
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
// built in place: blanks first, then the text over them.
void SetPadded(BoundedString<kNameWidth>& field, std::string_view text) {
  char* chars = field.Data();
  std::memset(chars, ' ', kNameWidth);
  size_t count = text.size() < kNameWidth ? text.size() : kNameWidth;
  CopyBytes(chars, text.data(), count);
  field.SetLength(kNameWidth);
}

}  // namespace

CallerFieldsRecord& CallerFields() { return fields; }
void ResetCallerFields() { fields = CallerFieldsRecord{}; }

void ExtractCallerName() {
  const LogLine& line = RecordScanner().RecordFirstLine;
  int start = line.At(kNameColumn) == '(' ? kNameAfterTagColumn : kNameColumn;
  // The name runs up to the next "(", at most 30 characters; only its
  // first 25 are kept, so only they are searched.
  std::string_view name = line.Columns(start, kNameWidth);
  // The line's storage reaches past the two blocks that cover the name.
  size_t end = FirstByteInBlocks(name.data(), name.size(), '(');
  SetPadded(fields.CallerName, name.substr(0, end));
}

void ExtractCallerPlace() {
  int start = PlaceColumn(RecordScanner().RecordFirstLine);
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
