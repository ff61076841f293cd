#include "callerlog/caller_fields.h"

#include "callerlog/record_scanner.h"
#include "run/number_text.h"

namespace logtally {

namespace {

CallerFieldsRecord fields;

constexpr int kNameColumn = 18;
constexpr int kNameAfterTagColumn = 22;
constexpr int kNameSearchLimit = 30;
constexpr int kMarkerToPlace = 4;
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

}  // namespace

CallerFieldsRecord& CallerFields() { return fields; }
void ResetCallerFields() { fields = CallerFieldsRecord{}; }

void ExtractCallerName() {
  const LogLine& line = RecordScanner().RecordFirstLine;
  int start = line.At(kNameColumn) == '(' ? kNameAfterTagColumn : kNameColumn;
  int count = 0;
  for (int position = start;; ++position) {
    ++count;
    if (line.At(position) == '(') {
      --count;
      break;
    }
    if (count > kNameSearchLimit) break;
  }
  fields.CallerName.Assign(line.Columns(start, count));
  fields.CallerName.PadTo(kNameWidth);
}

void ExtractCallerPlace() {
  std::string_view line = RecordScanner().RecordFirstLine.View();
  int start = 0;
  for (std::string_view marker : kPlaceMarkers) {
    size_t found = line.find(marker);
    if (found != std::string_view::npos) {
      start = static_cast<int>(found) + 1 + kMarkerToPlace;
    }
  }
  // A logon line without any marker gives no place: 25 blanks.
  fields.CallerPlace.Clear();
  if (start > 0) {
    fields.CallerPlace.Assign(
        RecordScanner().RecordFirstLine.Columns(start, kNameWidth));
  }
  fields.CallerPlace.PadTo(kNameWidth);
}

void ComputeCallMinutes() {
  const LogLine& first = RecordScanner().RecordFirstLine;
  const LogLine& last = RecordScanner().RecordLastLine;
  int firstHour = TwoDigitNumber(first, 11);
  int firstMinute = TwoDigitNumber(first, 14);
  int lastHour = TwoDigitNumber(last, 11);
  int lastMinute = TwoDigitNumber(last, 14);
  if (lastHour - firstHour < 0) lastHour += 24;
  fields.CallMinutes = static_cast<int16_t>((lastHour - firstHour) * 60 +
                                            (lastMinute - firstMinute) + 1);
}

}  // namespace logtally
