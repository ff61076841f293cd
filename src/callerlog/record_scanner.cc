#include "callerlog/record_scanner.h"

#include <cstdint>
#include <string_view>

#include "callerlog/line_count.h"
#include "callerlog/line_tests.h"
#include "callerlog/log_selection.h"
#include "callerlog/logon_memo.h"
#include "textio/io_check.h"
#include "textio/text_file.h"

namespace logtally {

namespace {

RecordScannerRecord scanner;

// Reads one line into CurrentLine the general way; true when the log is at
// its end afterwards.
[[gnu::noinline]] bool ReadAnyLineThenTestEnd() {
  TextFile& log = CallerLogFile();
  // ReadTextLine, whose read from the buffer has just failed.
  scanner.CurrentLine.SetLength(
      ReadLineChars(log, scanner.CurrentLine.Data(), kLogLineWidth));
  CheckIo(log, "READ");
  return CallerLogAtEnd();
}

// The end test after a line read from the buffer: the buffer tells it
// unless the line used it up.
[[gnu::noinline]] bool EndAfterBufferedLine(AfterLine after) {
  return after == AfterLine::EndOfInput ||
         (after == AfterLine::Unknown && CallerLogAtEnd());
}

// Reads one line into CurrentLine, as ReadLogLine does for a log that is
// not at its end; true when the log is at its end afterwards.
[[gnu::always_inline]] inline bool ReadLineThenTestEnd() {
  BufferedLineRead read = ReadBufferedLineAndPeek(
      CallerLogFile(), scanner.CurrentLine.Data(), kLogLineWidth);
  bool atEnd;
  if (read.length >= 0) {
    // Read from the buffer: no error can be pending.
    scanner.CurrentLine.SetLength(read.length);
    atEnd =
        read.after != AfterLine::MoreInput && EndAfterBufferedLine(read.after);
  } else {
    atEnd = ReadAnyLineThenTestEnd();
  }
  CountLineRead(atEnd);
  return atEnd;
}

// Where the scan of a record stands: seeking the logon line (the first line
// of today, a separator on the way marking that a record may begin), or the
// line the caller left on (the record's second line of today, a separator
// first cutting the record short).
enum class Phase : uint8_t { Logon, Leaving };

// `line` := `text`, of which a line keeps its first kLogLineWidth
// characters. The text lies in the log's buffer with at least
// kLogLineWidth bytes of storage from its start.
[[gnu::always_inline]] inline void KeepLine(BoundedString<kLogLineWidth>& line,
                                            std::string_view text) {
  const size_t taken =
      text.size() < kLineCopyWidth ? text.size() : kLineCopyWidth;
  CopyLineBlocks(line.Data(), text.data(), taken);
  line.SetLength(static_cast<int>(taken));
}

// Moves the scan of records on by the lines that lie whole in the log's
// buffer with more input after them, testing each where it lies and copying
// only the lines a record keeps: the logon line to RecordFirstLine and the
// leaving line to RecordLastLine.
//
// With `kOneRecord`, the scan of one record (ScanCallerRecord): the line it
// ends on is copied to CurrentLine too, and the result tells whether it
// ended on one of these lines. Else the scan of every record met
// (ProcessCallerLog), each tallied as ProcessCallerRecord would as it ends.
//
// Either stops, with `phase` where the scan stands, at the first other
// line, which is left for a read the general way. That read overwrites
// CurrentLine and LineAccepted, which no line passed here needed to set:
// the log's last line is never one of them.
template <bool kStampWord, bool kOneRecord>
[[gnu::always_inline]] inline bool ScanLinesInBuffer(const LineTests& tests,
                                                     Phase& phase) {
  TextFile& log = CallerLogFile();
  if (log.Mode != ModeInput || PendingIoError() != 0) return false;
  // Locals throughout: the copies' stores may alias the file's fields.
  const uint8_t* buffer = log.Buffer;
  const size_t end = log.BufferEnd;
  if (log.BufferSlack < kLineSpan) return false;
  size_t position = log.BufferPos;
  size_t lines = 0;
  bool ended = false;
  Phase at = phase;
  for (;;) {
    size_t run = 0;
    size_t next = 0;
    if (!FindLineWithMoreInput(buffer, position, end, run, next)) break;
    const std::string_view text(
        reinterpret_cast<const char*>(buffer + position), run);
    position = next;
    ++lines;
    const bool separator = IsSeparator(text);
    if (at == Phase::Logon) {
      if (separator) scanner.SeparatorSeen = true;
      if (IsLineOfTodayBy<kStampWord>(tests, text)) {
        KeepLine(scanner.RecordFirstLine, text);
        at = Phase::Leaving;
      }
    } else if (separator) {
      if constexpr (kOneRecord) {
        scanner.SeparatorSeen = false;
        KeepLine(scanner.CurrentLine, text);
        ended = true;
        break;
      } else {
        // The record is cut short, uncounted, and this separator may begin
        // the next one.
        scanner.SeparatorSeen = true;
        at = Phase::Logon;
      }
    } else if (IsLineOfTodayBy<kStampWord>(tests, text)) {
      KeepLine(scanner.RecordLastLine, text);
      if (scanner.SeparatorSeen) {
        if constexpr (kOneRecord) {
          KeepLine(scanner.CurrentLine, text);
          ended = true;
          break;
        } else {
          TallyCallerRecord();
        }
      }
      at = Phase::Logon;
    }
  }
  phase = at;
  log.BufferPos = static_cast<uint16_t>(position);
  if (lines != 0) {
    CountLinesRead(lines);
    if (ended) scanner.LineAccepted = true;
  }
  return ended;
}

enum class Step { Accepted, Goes, ScanEnds };

// Seeking the logon line, one line read the general way. The log's last
// line never counts. `atEnd` tells whether the log is at its end already,
// so that the end is tested once a line.
template <bool kStampWord>
Step ReadLogonCandidate(const LineTests& tests, bool& atEnd) {
  scanner.LineAccepted = true;
  if (!atEnd) atEnd = ReadLineThenTestEnd();
  if (IsSeparator(scanner.CurrentLine.View())) scanner.SeparatorSeen = true;
  if (atEnd) return Step::ScanEnds;
  scanner.LineAccepted =
      IsLineOfTodayBy<kStampWord>(tests, scanner.CurrentLine.View());
  if (!scanner.LineAccepted) return Step::Goes;
  scanner.RecordFirstLine = scanner.CurrentLine;
  return Step::Accepted;
}

// Seeking the leaving line, one line read the general way. Called with the
// log not at its end; `atEnd` tells whether it is afterwards.
template <bool kStampWord>
Step ReadLeavingCandidate(const LineTests& tests, bool& atEnd) {
  scanner.LineAccepted = true;
  atEnd = ReadLineThenTestEnd();
  const std::string_view text = scanner.CurrentLine.View();
  if (IsSeparator(text)) {
    scanner.SeparatorSeen = false;
    return Step::ScanEnds;
  }
  if (atEnd) return Step::ScanEnds;
  scanner.LineAccepted = IsLineOfTodayBy<kStampWord>(tests, text);
  if (!scanner.LineAccepted) return Step::Goes;
  scanner.RecordLastLine = scanner.CurrentLine;
  return Step::Accepted;
}

// ScanCallerRecord with the date test `kStampWord` chooses, for a log whose
// end test gave `atEnd`: each record is its lines up to the first two of
// today after a separator. Tells whether the log is at its end afterwards,
// as the end test would.
template <bool kStampWord>
bool ScanRecordBy(const LineTests& tests, bool atEnd,
                  Phase phase = Phase::Logon) {
  for (;;) {
    // An accepted line is never the log's last, so after one the log is not
    // at its end.
    if (!atEnd && ScanLinesInBuffer<kStampWord, true>(tests, phase)) {
      return false;
    }
    if (phase == Phase::Logon) {
      const Step step = ReadLogonCandidate<kStampWord>(tests, atEnd);
      if (step == Step::ScanEnds) return atEnd;
      if (step == Step::Accepted) phase = Phase::Leaving;
    } else {
      const Step step = ReadLeavingCandidate<kStampWord>(tests, atEnd);
      if (step == Step::ScanEnds) return atEnd;
      if (step == Step::Accepted) {
        if (scanner.SeparatorSeen) return atEnd;
        phase = Phase::Logon;
      }
    }
  }
}

// ProcessCallerRecord for a log whose end test gave `atEnd`, the scan of
// the record standing at `phase`.
template <bool kStampWord>
void ProcessRecordBy(const LineTests& tests, bool atEnd,
                     Phase phase = Phase::Logon) {
  const bool atEndAfter = ScanRecordBy<kStampWord>(tests, atEnd, phase);
  if (!scanner.SeparatorSeen) {
    scanner.SeparatorSeen = true;
    return;
  }
  if (!atEndAfter) TallyCallerRecord();
}

// ProcessCallerLog with the date test `kStampWord` chooses.
template <bool kStampWord>
void ProcessLogBy(const LineTests& tests) {
  bool atEnd = CallerLogAtEnd();
  while (!atEnd) {
    // The records that lie whole in the buffer, and then the rest of the
    // one the scan stands in.
    Phase phase = Phase::Logon;
    ScanLinesInBuffer<kStampWord, false>(tests, phase);
    ProcessRecordBy<kStampWord>(tests, false, phase);
    atEnd = CallerLogAtEnd();
  }
}

}  // namespace

RecordScannerRecord& RecordScanner() { return scanner; }
void ResetRecordScanner() {
  scanner = RecordScannerRecord{};
  ResetLineCount();
}

void ReadLogLine() {
  if (!CallerLogAtEnd()) ReadLineThenTestEnd();
}

void CheckLineDate() {
  if (!IsLineOfToday(CurrentLineTests(), scanner.CurrentLine.View())) {
    scanner.LineAccepted = false;
  }
}

namespace {

// Runs `scan` with the date test fixed as StampWord when `tests` chose it,
// else left general.
template <class Scan>
void WithDateTest(const LineTests& tests, Scan scan) {
  if (tests.date == DateTest::StampWord) {
    scan.template operator()<true>();
  } else {
    scan.template operator()<false>();
  }
}

}  // namespace

void ScanCallerRecord() {
  const LineTests tests = CurrentLineTests();
  const bool atEnd = CallerLogAtEnd();
  WithDateTest(tests, [&]<bool kStampWord>() {
    ScanRecordBy<kStampWord>(tests, atEnd);
  });
}

void ProcessCallerRecord() {
  const LineTests tests = CurrentLineTests();
  const bool atEnd = CallerLogAtEnd();
  WithDateTest(tests, [&]<bool kStampWord>() {
    ProcessRecordBy<kStampWord>(tests, atEnd);
  });
}

void ProcessCallerLog() {
  // The configuration and the stamp stay as they are while a log is read.
  const LineTests tests = CurrentLineTests();
  WithDateTest(tests,
               [&]<bool kStampWord>() { ProcessLogBy<kStampWord>(tests); });
}

}  // namespace logtally
