#include "callerlog/record_scanner.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/byte_blocks.h"
#include "base/byte_scan.h"
#include "base/run_record.h"
#include "callerlog/caller_fields.h"
#include "callerlog/caller_log.h"
#include "callerlog/caller_table.h"
#include "callerlog/config.h"
#include "callerlog/log_layout.h"
#include "callerlog/run_state.h"
#include "textio/io_check.h"
#include "textio/line_cursor.h"

namespace logtally {

namespace {

// The line tests: a separator, and a line of today.

// The date test, chosen from DatedLines and TodayStamp once for a log or a
// record. kStampWord is TodayStamp of kDateWidth characters, compared as
// one word: the date must fill the word exactly, or a date test would pass
// lines of another day that share the word's characters.
enum class DateTest { kStampWord, kTodayStamp, kMarkColumn, kNone };
static_assert(kDateWidth == sizeof(uint64_t),
              "the stamp word test compares the whole date as one word");
struct LineTests {
  DateTest date = DateTest::kNone;
  uint64_t stamp = 0;  // with kStampWord, TodayStamp as a word
};

LineTests CurrentLineTests() {
  const ConfigRecord& config = Config();
  LineTests tests;
  if (config.DatedLines == "YES") tests.date = DateTest::kTodayStamp;
  if (config.DatedLines == "NO") tests.date = DateTest::kMarkColumn;
  std::string_view stamp = RunState().TodayStamp.View();
  if (tests.date == DateTest::kTodayStamp && stamp.size() == kDateWidth) {
    tests.date = DateTest::kStampWord;
    tests.stamp = LoadWord64(stamp.data());
  }
  return tests;
}

// The tests load the first ten characters of a line whatever its length
// (the line cursor's storage holds them) and test the length only when
// they match.

// Ten asterisks open the line.
static_assert(kSeparatorWidth == 8 + 2,
              "the separator test reads its asterisks as two words");
bool IsSeparator(std::string_view text) {
  constexpr uint64_t kEightAsterisks = 0x2A2A2A2A2A2A2A2Aull;
  constexpr uint16_t kTwoAsterisks = 0x2A2A;
  const char* chars = text.data();
  return LoadWord64(chars) == kEightAsterisks &&
         LoadWord16(chars + 8) == kTwoAsterisks &&
         text.size() >= kSeparatorWidth;
}

bool BeginsWithStampWord(const LineTests& tests, std::string_view text) {
  return LoadWord64(text.data()) == tests.stamp && text.size() >= kDateWidth;
}

// The first kDateWidth characters of the line (the whole line when it is
// shorter) equal TodayStamp.
bool BeginsWithStamp(std::string_view text) {
  return text.substr(0, kDateWidth) == RunState().TodayStamp.View();
}

// The first " (" of the line starts in column kDateMarkColumn: a blank
// there and "(" after it, and no blank followed by "(" before it. Read
// from fixed columns, sixteen at a time (the line's storage holds them).
static_assert(kDateMarkColumn + 1 <= 16,
              "the date mark test reads the mark within one block of 16");
bool HasDateMark(std::string_view text) {
  constexpr size_t kMarkIndex = kDateMarkColumn - 1;
  if (text.size() < kDateMarkColumn + 1) return false;
  if (text[kMarkIndex] != ' ' || text[kMarkIndex + 1] != '(') return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const uint32_t marks =
      EqualBytes16(bytes, ' ') & (EqualBytes16(bytes, '(') >> 1);
  constexpr uint32_t kUpToTheMark = (2u << kMarkIndex) - 1;
  return (marks & kUpToTheMark) == 1u << kMarkIndex;
}

// The date test, fixed as `kTest` for kStampWord and kMarkColumn, each
// case with a copy of the loops of its own, else chosen line by line.
template <DateTest kTest>
[[gnu::always_inline]] inline bool IsLineOfToday(const LineTests& tests,
                                                 std::string_view text) {
  if constexpr (kTest == DateTest::kStampWord) {
    return BeginsWithStampWord(tests, text);
  } else if constexpr (kTest == DateTest::kMarkColumn) {
    return HasDateMark(text);
  } else {
    switch (tests.date) {
      case DateTest::kStampWord:
        return BeginsWithStampWord(tests, text);
      case DateTest::kTodayStamp:
        return BeginsWithStamp(text);
      case DateTest::kMarkColumn:
        return HasDateMark(text);
      case DateTest::kNone:
        break;
    }
    return true;
  }
}

// The record rules, written once for every way of reading a log.

// The kind of a line, decided in one order: a separator first, then the
// log's last line, then the date test.
enum class LineKind : uint8_t { kSeparator, kLastLine, kOfToday, kOther };

template <DateTest kTest>
[[gnu::always_inline]] inline LineKind KindOf(const LineTests& tests,
                                              std::string_view text,
                                              bool last) {
  if (IsSeparator(text)) return LineKind::kSeparator;
  // The log's last line never becomes a record's line.
  if (last) return LineKind::kLastLine;
  return IsLineOfToday<kTest>(tests, text) ? LineKind::kOfToday
                                           : LineKind::kOther;
}

// Seeking the logon line (the record's first line of today), or the line
// the caller left on (its second).
enum class Phase : uint8_t { kLogon, kLeaving };

struct RecordScan {
  Phase phase = Phase::kLogon;
  // A separator was read, so that the record being read counts: false only
  // until the run's first separator, or until the first log ends without
  // one.
  bool SeparatorSeen = false;
};

// What a line does to the record being read: nothing, keep it as the
// logon line, complete the record (tally it) or drop the pair of lines
// kept, or end the record uncounted: cut short by a separator, or dropped
// at the log's end. After the last three the next line begins a record.
enum class Move : uint8_t {
  kPass,
  kKeepAsLogon,
  kTally,
  kDropPair,
  kCutShort,
  kEnd
};

[[gnu::always_inline]] inline Move Advance(RecordScan& scan, LineKind kind) {
  switch (kind) {
    case LineKind::kSeparator:
      if (scan.phase == Phase::kLogon) {
        scan.SeparatorSeen = true;
        return Move::kPass;
      }
      // The separator may begin the next record.
      scan.phase = Phase::kLogon;
      scan.SeparatorSeen = true;
      return Move::kCutShort;
    case LineKind::kLastLine:
      scan.phase = Phase::kLogon;
      scan.SeparatorSeen = true;
      return Move::kEnd;
    case LineKind::kOther:
      return Move::kPass;
    case LineKind::kOfToday:
      break;
  }
  if (scan.phase == Phase::kLogon) {
    scan.phase = Phase::kLeaving;
    return Move::kKeepAsLogon;
  }
  scan.phase = Phase::kLogon;
  // Before the run's first separator, lines of today are dropped in pairs.
  return scan.SeparatorSeen ? Move::kTally : Move::kDropPair;
}

RunRecord<RecordScan, RecordStart::kReading> scan;

// Reading records.

// The fields of a logon line, and the tally of a record completed by its
// leaving line: each one call out of the loop over the lines, which then
// keeps its registers across the rest of its work.
[[gnu::noinline]] void KeepLogonLine(std::string_view logon) {
  ExtractLogonFields(logon);
}
[[gnu::noinline]] void TallyRecord(std::string_view leaving) {
  ComputeCallMinutes(leaving);
  TallyCaller();
}

// Does what `move` says with the line `text`; true when the record ends
// with it.
[[gnu::always_inline]] inline bool Take(Move move, std::string_view text) {
  switch (move) {
    case Move::kPass:
    case Move::kDropPair:
      return false;
    case Move::kKeepAsLogon:
      KeepLogonLine(text);
      return false;
    case Move::kTally:
      TallyRecord(text);
      return true;
    case Move::kCutShort:
    case Move::kEnd:
      break;
  }
  return true;
}

// Reads the log's lines through the record rules: up to the end of one
// record with `kOneRecord`, else up to the log's end. The lines that lie
// whole in the buffer are taken where they lie, the others read one at a
// time; each is counted after the end test that follows it. Called with
// the log not at its end.
template <DateTest kTest, bool kOneRecord>
void ReadRecords(const LineTests& tests) {
  TextFile& log = CallerLogFile();
  for (;;) {
    bool recordEnded = false;
    const size_t lines = ForEachBufferedLine(log, [&](std::string_view text) {
      const LineKind kind = KindOf<kTest>(tests, text, false);
      recordEnded = Take(Advance(*scan, kind), text);
      return !(kOneRecord && recordEnded);
    });
    if (lines != 0) CountLinesRead(lines);
    if (kOneRecord && recordEnded) return;
    HoldLogonLine();  // the read may refill the buffer it lies in
    const TextLine line = ReadNextLine(log);
    CheckIo(log, "READ");
    CountLineRead(line.last);
    const LineKind kind = KindOf<kTest>(tests, line.text, line.last);
    recordEnded = Take(Advance(*scan, kind), line.text);
    if (line.last || (kOneRecord && recordEnded)) return;
  }
}

// Runs `read` with the date test fixed as kStampWord or kMarkColumn when
// `tests` chose one, else left general (kNone stands for it).
template <class Read>
void WithDateTest(const LineTests& tests, Read read) {
  switch (tests.date) {
    case DateTest::kStampWord:
      read.template operator()<DateTest::kStampWord>();
      return;
    case DateTest::kMarkColumn:
      read.template operator()<DateTest::kMarkColumn>();
      return;
    case DateTest::kTodayStamp:
    case DateTest::kNone:
      break;
  }
  read.template operator()<DateTest::kNone>();
}

}  // namespace

bool SeparatorSeen() { return scan->SeparatorSeen; }

void ResetRecordScanner() { *scan = RecordScan{}; }

void ProcessCallerRecord() {
  const LineTests tests = CurrentLineTests();
  WithDateTest(tests,
               [&]<DateTest kTest>() { ReadRecords<kTest, true>(tests); });
}

void ProcessCallerLog() {
  if (CallerLogAtEnd()) return;
  // The configuration and the stamp stay as they are while a log is read.
  const LineTests tests = CurrentLineTests();
  WithDateTest(tests,
               [&]<DateTest kTest>() { ReadRecords<kTest, false>(tests); });
}

}  // namespace logtally
