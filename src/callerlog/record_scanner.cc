#include "callerlog/record_scanner.h"

#include <cstddef>
#include <string_view>

#include "callerlog/caller_fields.h"
#include "callerlog/caller_table.h"
#include "callerlog/line_count.h"
#include "callerlog/line_tests.h"
#include "callerlog/log_selection.h"
#include "callerlog/record_rules.h"
#include "textio/io_check.h"
#include "textio/line_cursor.h"

namespace logtally {

namespace {

RecordScan scan;

// The fields of a logon line, and the tally of a record completed by its
// leaving line: each one call out of the loop over the lines, which then
// keeps its registers across the rest of its work.
[[gnu::noinline]] void KeepLogonLine(std::string_view logon) {
  ExtractCallerName(logon);
  ExtractCallerPlace(logon);
  NoteLogonTime(logon);
}
[[gnu::noinline]] void TallyRecord(std::string_view leaving) {
  ComputeCallMinutes(leaving);
  TallyCaller();
}

// Does what `move` says with the line `text`; true when the record ends
// with it.
[[gnu::always_inline]] inline bool Take(Move move, std::string_view text) {
  switch (move) {
    case Move::Pass:
    case Move::DropPair:
      return false;
    case Move::KeepAsLogon:
      KeepLogonLine(text);
      return false;
    case Move::Tally:
      TallyRecord(text);
      return true;
    case Move::CutShort:
    case Move::End:
      break;
  }
  return true;
}

// Reads the log's lines through the record rules, with the date test fixed
// as `kStampWord` chooses: up to the end of one record with `kOneRecord`,
// else up to the log's end. The lines that lie whole in the buffer are
// taken where they lie, the others read one at a time; each is counted
// after the end test that follows it. Called with the log not at its end.
template <bool kStampWord, bool kOneRecord>
void ReadRecords(const LineTests& tests) {
  TextFile& log = CallerLogFile();
  for (;;) {
    bool recordEnded = false;
    const size_t lines = ForEachBufferedLine(log, [&](std::string_view text) {
      const LineKind kind = KindOf<kStampWord>(tests, text, false);
      recordEnded = Take(Advance(scan, kind), text);
      return !(kOneRecord && recordEnded);
    });
    if (lines != 0) CountLinesRead(lines);
    if (kOneRecord && recordEnded) return;
    const TextLine line = ReadNextLine(log);
    CheckIo(log, "READ");
    CountLineRead(line.last);
    const LineKind kind = KindOf<kStampWord>(tests, line.text, line.last);
    recordEnded = Take(Advance(scan, kind), line.text);
    if (line.last || (kOneRecord && recordEnded)) return;
  }
}

// Runs `read` with the date test fixed as StampWord when `tests` chose it,
// else left general: the usual case has a copy of its own.
template <class Read>
void WithDateTest(const LineTests& tests, Read read) {
  if (tests.date == DateTest::StampWord) {
    read.template operator()<true>();
  } else {
    read.template operator()<false>();
  }
}

}  // namespace

bool SeparatorSeen() { return scan.SeparatorSeen; }

void ResetRecordScanner() {
  scan = RecordScan{};
  ResetLineCount();
}

void ProcessCallerRecord() {
  const LineTests tests = CurrentLineTests();
  WithDateTest(
      tests, [&]<bool kStampWord>() { ReadRecords<kStampWord, true>(tests); });
}

void ProcessCallerLog() {
  if (CallerLogAtEnd()) return;
  // The configuration and the stamp stay as they are while a log is read.
  const LineTests tests = CurrentLineTests();
  WithDateTest(
      tests, [&]<bool kStampWord>() { ReadRecords<kStampWord, false>(tests); });
}

}  // namespace logtally
