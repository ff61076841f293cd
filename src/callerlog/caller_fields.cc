#include "callerlog/caller_fields.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/byte_blocks.h"
#include "base/byte_scan.h"
#include "base/number_text.h"
#include "base/run_record.h"
#include "callerlog/log_layout.h"
#include "textio/line_cursor.h"

namespace logtally {

namespace {

RunRecord<CallerFieldsRecord> fields;

constexpr int kHoursPerDay = 24;
constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerDay = kHoursPerDay * kMinutesPerHour;

// A log line as the line cursor hands it out: at most kLineWidth
// characters, with kLineStorage bytes of storage from its start.
using LogLine = std::string_view;

// Characters from `column` (from 1), at most `count` of them.
std::string_view Columns(LogLine line, int column, int count) {
  const auto start = static_cast<size_t>(column - 1);
  if (start >= line.size()) return {};
  return line.substr(start, static_cast<size_t>(count));
}

// The character in `column` (from 1), or NUL past the line's end.
char At(LogLine line, int column) {
  const auto index = static_cast<size_t>(column - 1);
  return index < line.size() ? line[index] : '\0';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// TwoDigitNumber for text that is not two digits or a blank and a digit.
[[gnu::noinline]] int ConvertedTwoColumns(LogLine line, int column) {
  int errorColumn = 0;
  return TextToNumber(Columns(line, column, 2), errorColumn);
}

// The two-column number at `column`; 0 when it does not convert. Two digits,
// or a blank and a digit, are read directly: they are nearly every case.
inline int TwoDigitNumber(LogLine text, int column) {
  if (text.size() > static_cast<size_t>(column)) {
    char tens = text[static_cast<size_t>(column) - 1];
    char ones = text[static_cast<size_t>(column)];
    if (IsDigit(ones)) {
      if (IsDigit(tens)) return (tens - '0') * 10 + (ones - '0');
      if (tens == ' ') return ones - '0';
    }
  }
  return ConvertedTwoColumns(text, column);
}

// MinuteOfDay for any text, column by column.
[[gnu::noinline]] int MinuteOfDayByColumns(LogLine line) {
  int hour = TwoDigitNumber(line, kHourColumn);
  int minute = TwoDigitNumber(line, kMinuteColumn);
  if (hour < 0 || hour >= kHoursPerDay) hour = 0;
  if (minute < 0 || minute >= kMinutesPerHour) minute = 0;
  return hour * kMinutesPerHour + minute;
}

// The number that two digits make, by their two bytes read as one word
// (in the machine's byte order): 0 to 99, and for any other pair of bytes
// kNotTwoDigits, which is no hour and no minute.
constexpr uint8_t kNotTwoDigits = 0xFF;
struct TwoDigitTable {
  uint8_t number[1 << 16];
};
constexpr TwoDigitTable MakeTwoDigitTable() {
  TwoDigitTable table{};
  for (uint8_t& number : table.number) number = kNotTwoDigits;
  for (int tens = 0; tens < 10; ++tens) {
    for (int ones = 0; ones < 10; ++ones) {
      const unsigned first = '0' + tens;
      const unsigned second = '0' + ones;
      const unsigned word = std::endian::native == std::endian::little
                                ? first | second << 8
                                : first << 8 | second;
      table.number[word] = static_cast<uint8_t>(tens * 10 + ones);
    }
  }
  return table;
}
constexpr TwoDigitTable kTwoDigits = MakeTwoDigitTable();

// The time (HH:MM from kHourColumn) as minutes since midnight. An hour outside
// 0 to 23 or a minute outside 0 to 59 counts as 0, like a field that is no
// number, so that no call can come out negative or longer than a day.
// Two digits of an hour and two of a minute within their ranges are read
// by table, a pair at a time; anything else takes the column by column
// rule.
[[gnu::always_inline]] inline int MinuteOfDay(LogLine line) {
  static_assert(kMinuteColumn == kHourColumn + 3,
                "the time is the hour, a colon and the minute");
  if (line.size() > static_cast<size_t>(kMinuteColumn)) {
    const char* time = line.data() + kHourColumn - 1;
    const int hour = kTwoDigits.number[LoadWord16(time)];
    const int minute = kTwoDigits.number[LoadWord16(time + 3)];
    if (hour < kHoursPerDay && minute < kMinutesPerHour) {
      return hour * kMinutesPerHour + minute;
    }
  }
  return MinuteOfDayByColumns(line);
}

// Where a logon line holds a marker "(" with a ")" two characters on, both
// within the line: bits 0 to 63 for its first 64 characters, sixteen at a
// time (its storage holds all its kLineWidth characters and two more,
// whatever its length).
struct LogonMarks {
  uint64_t markers = 0;
};

LogonMarks MarksOf(LogLine text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = text.size();
  LogonMarks marks;
  auto look = [&](size_t block) {
    const uint64_t opens = EqualBytes16(bytes + block, '(');
    marks.markers |= (opens & EqualBytes16(bytes + block + 2, ')')) << block;
  };
  // Logon lines reach past column 34: no test for the first three blocks.
  look(0);
  look(16);
  look(32);
  if (size > 50) look(48);
  // A marker at `at` needs at + 2 < size.
  const size_t ends = size > 2 ? size - 2 : 0;
  if (ends < 64) marks.markers &= (uint64_t{1} << ends) - 1;
  return marks;
}

// The column (from 1) where the place starts: 4 after the first "(N)", else
// the first "(G)", else the first "(A)"; 0 when the line holds none.
int PlaceColumn(LogLine text, const LogonMarks& marks) {
  constexpr size_t kNone = std::string_view::npos;
  size_t firstG = kNone;
  size_t firstA = kNone;
  // Notes the marker at `at`; true when it is an "(N)", which wins over
  // every other marker.
  auto note = [&](size_t at) {
    const char marker = text[at + 1];
    if (marker == 'N') return true;
    if (marker == 'G' && firstG == kNone) firstG = at;
    if (marker == 'A' && firstA == kNone) firstA = at;
    return false;
  };
  auto column = [](size_t at) {
    return static_cast<int>(at) + 1 + kMarkerToPlace;
  };
  for (uint64_t bits = marks.markers; bits != 0; bits &= bits - 1) {
    const auto at = static_cast<size_t>(std::countr_zero(bits));
    if (note(at)) return column(at);
  }
  // The characters from 64 on, in a line that reaches them.
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = text.size();
  for (size_t block = 64; block + 2 < size; block += 16) {
    for (uint32_t bits = EqualBytes16(bytes + block, '(') &
                         EqualBytes16(bytes + block + 2, ')');
         bits != 0; bits &= bits - 1) {
      const size_t at = block + static_cast<size_t>(std::countr_zero(bits));
      if (at + 2 >= size) break;
      if (note(at)) return column(at);
    }
  }
  const size_t first = firstG != kNone ? firstG : firstA;
  return first == kNone ? 0 : column(first);
}

// 32 bytes of `kKept`, then 32 of `kFill`: from 32 - count on, the masks
// that keep a text's first `count` bytes and fill the rest with blanks.
constexpr int kPadWindow = 32;
template <uint8_t kKept, uint8_t kFill>
constexpr auto PadBytes() {
  struct {
    uint8_t bytes[2 * kPadWindow];
  } table{};
  for (int i = 0; i < 2 * kPadWindow; ++i) {
    table.bytes[i] = i < kPadWindow ? kKept : kFill;
  }
  return table;
}
constexpr auto kKeptBytes = PadBytes<0xFF, 0>();
constexpr auto kFillBlanks = PadBytes<0, ' '>();

// `field` := `text` cut or filled with blanks to exactly 25 characters:
// two overlapping sixteen-byte blocks, each kept where the text lies and
// blanks after it, when 25 bytes are `readable` from the text's start.
[[gnu::always_inline]] inline void SetPadded(BoundedString<kNameWidth>& field,
                                             std::string_view text,
                                             size_t readable) {
  char* chars = field.Data();
  const size_t count = text.size() < kNameWidth ? text.size() : kNameWidth;
  field.SetLength(kNameWidth);
  if (readable >= kNameWidth) {
    constexpr size_t kSecondBlock = kNameWidth - 16;
    const size_t window = kPadWindow - count;
    for (size_t at : {size_t{0}, kSecondBlock}) {
      KeepAndFill16(chars + at, text.data() + at,
                    kKeptBytes.bytes + window + at,
                    kFillBlanks.bytes + window + at);
    }
    return;
  }
  std::memset(chars, ' ', kNameWidth);
  CopyBytes(chars, text.data(), count);
}

// The bytes of the line's storage from `text` on.
size_t ReadableFrom(LogLine line, std::string_view text) {
  if (text.empty()) return 0;
  return static_cast<size_t>(line.data() + kLineStorage - text.data());
}

// The name runs from kNameColumn, or kNameAfterTagColumn after a tag "("
// in kNameColumn, up to
// the next "(", at most 30 characters; only its first 25 are kept, so only
// they are searched: the two blocks of sixteen from the name's start, which
// lie within the line's storage, in one mask.
void SetCallerName(LogLine logon) {
  int start = At(logon, kNameColumn) == '(' ? kNameAfterTagColumn : kNameColumn;
  std::string_view name = Columns(logon, start, kNameWidth);
  size_t end = 0;
  if (!name.empty()) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const uint32_t opens =
        EqualBytes16(bytes, '(') | EqualBytes16(bytes + 16, '(') << 16;
    // At the first "(", or after the columns there are (at most 25).
    end = static_cast<size_t>(
        std::countr_zero(uint64_t{opens} | uint64_t{1} << name.size()));
  }
  SetPadded(fields->CallerName, name.substr(0, end), ReadableFrom(logon, name));
}

// A logon line without any marker gives no place: 25 blanks.
void SetCallerPlace(LogLine logon, const LogonMarks& marks) {
  int start = PlaceColumn(logon, marks);
  std::string_view place =
      start > 0 ? Columns(logon, start, kNameWidth) : std::string_view();
  SetPadded(fields->CallerPlace, place, ReadableFrom(logon, place));
}

// The logon line, whose name and place are taken when first asked for: a
// record that is cut short, and a caller the table holds already or has no
// room for, need no search for its place. It is kept where the line cursor
// handed it out until the log is read on, and copied with its storage only
// then, when it is still due.
struct KeptLogonRecord {
  const char* text = nullptr;  // where it lies, or `storage` once copied
  uint8_t length = 0;
  bool nameDue = false;
  bool placeDue = false;
  char storage[kLineStorage];
};
RunRecord<KeptLogonRecord> kept;

LogLine KeptLine() { return {kept->text, kept->length}; }

void ForgetKeptLine() {
  kept->nameDue = false;
  kept->placeDue = false;
}

}  // namespace

const CallerFieldsRecord& CallerFields() {
  CallerNameField();
  CallerPlaceField();
  return *fields;
}

const BoundedString<kNameWidth>& CallerNameField() {
  if (kept->nameDue) {
    kept->nameDue = false;
    SetCallerName(KeptLine());
  }
  return fields->CallerName;
}

int16_t CallMinutesField() { return fields->CallMinutes; }

const BoundedString<kNameWidth>& CallerPlaceField() {
  if (kept->placeDue) {
    kept->placeDue = false;
    const LogLine line = KeptLine();
    SetCallerPlace(line, MarksOf(line));
  }
  return fields->CallerPlace;
}

void ResetCallerFields() {
  *fields = CallerFieldsRecord{};
  ForgetKeptLine();
}

void ExtractCallerName(std::string_view logon) {
  kept->nameDue = false;
  SetCallerName(logon);
}

void ExtractCallerPlace(std::string_view logon) {
  kept->placeDue = false;
  SetCallerPlace(logon, MarksOf(logon));
}

void ExtractLogonFields(std::string_view logon) {
  kept->text = logon.data();
  kept->length = static_cast<uint8_t>(logon.size());
  kept->nameDue = true;
  kept->placeDue = true;
  NoteLogonTime(logon);
}

// Out of line: called once a buffer, beside the loop over the lines, which
// then keeps its registers for its own work.
[[gnu::noinline]] void HoldLogonLine() {
  if (!(kept->nameDue || kept->placeDue) || kept->text == kept->storage) return;
  std::memcpy(kept->storage, kept->text, kLineStorage);
  kept->text = kept->storage;
}

void NoteLogonTime(std::string_view logon) {
  fields->logonMinute = static_cast<int16_t>(MinuteOfDay(logon));
}

void ComputeCallMinutes(std::string_view leaving) {
  int last = MinuteOfDay(leaving);
  const int first = fields->logonMinute;
  // A time earlier than the logon is on the next day.
  if (last < first) last += kMinutesPerDay;
  // Both the first and the last minute count.
  fields->CallMinutes = static_cast<int16_t>(last - first + 1);
}

void SetCallerFields(std::string_view name, std::string_view place,
                     int16_t minutes) {
  ForgetKeptLine();
  SetPadded(fields->CallerName, name, 0);
  SetPadded(fields->CallerPlace, place, 0);
  fields->CallMinutes = minutes;
}

}  // namespace logtally
