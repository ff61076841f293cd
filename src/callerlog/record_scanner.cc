#include "callerlog/record_scanner.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "callerlog/caller_fields.h"
#include "callerlog/caller_table.h"
#include "callerlog/config.h"
#include "callerlog/log_selection.h"
#include "callerlog/logon_memo.h"
#include "callerlog/progress_text.h"
#include "callerlog/run_state.h"
#include "textio/console_file.h"
#include "textio/io_check.h"
#include "textio/text_file.h"

namespace logtally {

namespace {

RecordScannerRecord scanner;

// The "Line #" counter: the number it shows next, and its text.
struct ProgressRecord {
  int64_t value = 0;
  ProgressText text;
};
ProgressRecord progress;

// A terminal sees the counter move at least this often, in lines, between
// the times the console is used anyway.
constexpr uint64_t kProgressEveryLines = 1024;

constexpr int kDateWidth = 8;
constexpr int kDateMarkColumn = 9;
constexpr int kSeparatorWidth = 10;

// The date test, decided from DatedLines and TodayStamp once per record
// rather than compared as text on every line.
// StampWord is TodayStamp when it has eight characters: compared as one
// word.
enum class DateTest { StampWord, TodayStamp, MarkColumn, None };
struct LineTests {
  DateTest date = DateTest::None;
  uint64_t stamp = 0;  // with StampWord, TodayStamp as a word
};

uint64_t FirstEightBytes(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

uint16_t TwoBytes(const char* bytes) {
  uint16_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

LineTests CurrentLineTests() {
  const ConfigRecord& config = Config();
  LineTests tests;
  if (config.DatedLines == "YES") tests.date = DateTest::TodayStamp;
  if (config.DatedLines == "NO") tests.date = DateTest::MarkColumn;
  std::string_view stamp = RunState().TodayStamp.View();
  if (tests.date == DateTest::TodayStamp && stamp.size() == kDateWidth) {
    tests.date = DateTest::StampWord;
    tests.stamp = FirstEightBytes(stamp.data());
  }
  return tests;
}

// The line tests take the line's text (at most its first 80 characters)
// where it lies, in CurrentLine or in the log's buffer.

// Ten asterisks open the line.
bool IsSeparator(std::string_view text) {
  constexpr uint64_t kEightAsterisks = 0x2A2A2A2A2A2A2A2Aull;
  constexpr uint16_t kTwoAsterisks = 0x2A2A;
  const char* chars = text.data();
  return text.size() >= kSeparatorWidth &&
         FirstEightBytes(chars) == kEightAsterisks &&
         TwoBytes(chars + 8) == kTwoAsterisks;
}

// The first 8 characters of the line (the whole line when it is shorter)
// equal TodayStamp.
bool BeginsWithStamp(std::string_view text) {
  return text.substr(0, kDateWidth) == RunState().TodayStamp.View();
}

// The first " (" of the line starts in column 9.
bool HasDateMark(std::string_view text) {
  size_t mark = text.substr(0, kDateMarkColumn + 1).find(" (");
  return mark + 1 == kDateMarkColumn;
}

bool IsLineOfToday(const LineTests& tests, std::string_view text) {
  switch (tests.date) {
    case DateTest::StampWord:
      return text.size() >= kDateWidth &&
             FirstEightBytes(text.data()) == tests.stamp;
    case DateTest::TodayStamp:
      return BeginsWithStamp(text);
    case DateTest::MarkColumn:
      return HasDateMark(text);
    case DateTest::None:
      break;
  }
  return true;
}

// The date test, fixed as StampWord outside the loops over the lines when
// `kStampWord` is set: the usual case has a copy of its own.
template <bool kStampWord>
[[gnu::always_inline]] inline bool IsLineOfTodayBy(const LineTests& tests,
                                                   std::string_view text) {
  if constexpr (kStampWord) {
    return text.size() >= kDateWidth &&
           FirstEightBytes(text.data()) == tests.stamp;
  } else {
    return IsLineOfToday(tests, text);
  }
}

void ShowProgress() {
  LogSelectionRecord& selection = LogSelection();
  TextFile& console = Console();
  GotoXY(1, selection.ProgressRow);
  WriteText(console, progress.text.For(progress.value));
  EndStatement(console);
  selection.ProgressRow = WhereY();
}

// Notes that the line numbered `counter` (from 0) was read. Its progress
// text is written when the console is next used, when the log has ended,
// and every kProgressEveryLines lines: rewritten in place after every line,
// only the latest text could be seen anyway.
void NoteLineRead(int64_t counter, bool logEnded) {
  progress.value = counter;
  DeferConsoleUpdate(ShowProgress);
  if (logEnded || static_cast<uint64_t>(counter) % kProgressEveryLines == 0) {
    BringConsoleUpToDate();
  }
}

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
  int64_t counter = LogSelection().LineCounter++;
  NoteLineRead(counter, atEnd);
  return atEnd;
}

// Notes `count` lines read at once, none of them the log's last, as noting
// each would: the console is brought up to date for each of them that
// reading would have brought it up to date for.
[[gnu::noinline]] void NoteLinesReadAtOnce(size_t count) {
  LogSelectionRecord& selection = LogSelection();
  const int64_t first = selection.LineCounter;
  const int64_t last = first + static_cast<int64_t>(count) - 1;
  const auto every = static_cast<int64_t>(kProgressEveryLines);
  // The first line numbered from `first` on that brings the console up to
  // date.
  int64_t update = first + (every - first % every) % every;
  for (; update < last; update += every) NoteLineRead(update, false);
  selection.LineCounter = last + 1;
  NoteLineRead(last, false);
}

inline void NoteLinesRead(size_t count) {
  LogSelectionRecord& selection = LogSelection();
  const int64_t last = selection.LineCounter + static_cast<int64_t>(count) - 1;
  if (last - last % static_cast<int64_t>(kProgressEveryLines) >=
      selection.LineCounter) {
    NoteLinesReadAtOnce(count);
    return;
  }
  // None of them brings the console up to date.
  selection.LineCounter = last + 1;
  progress.value = last;
  DeferConsoleUpdate(ShowProgress);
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
    NoteLinesRead(lines);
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

// How a record's scan ended: whether the log is at its end afterwards, as
// the end test would tell, and whether that is known without the test (the
// scan ended on a line in the buffer with more input after it).
struct ScanEnd {
  bool atEnd = false;
  bool knownNotAtEnd = false;
};

// ScanCallerRecord with the date test `kStampWord` chooses, for a log whose
// end test gave `atEnd`: each record is its lines up to the first two of
// today after a separator.
template <bool kStampWord>
ScanEnd ScanRecordBy(const LineTests& tests, bool atEnd,
                     Phase phase = Phase::Logon) {
  for (;;) {
    // An accepted line is never the log's last, so after one the log is not
    // at its end.
    if (!atEnd && ScanLinesInBuffer<kStampWord, true>(tests, phase)) {
      return {false, true};
    }
    if (phase == Phase::Logon) {
      const Step step = ReadLogonCandidate<kStampWord>(tests, atEnd);
      if (step == Step::ScanEnds) return {atEnd, false};
      if (step == Step::Accepted) phase = Phase::Leaving;
    } else {
      const Step step = ReadLeavingCandidate<kStampWord>(tests, atEnd);
      if (step == Step::ScanEnds) return {atEnd, false};
      if (step == Step::Accepted) {
        if (scanner.SeparatorSeen) return {atEnd, false};
        phase = Phase::Logon;
      }
    }
  }
}

// ProcessCallerRecord for a log whose end test gave `atEnd`, the scan of
// the record standing at `phase`.
template <bool kStampWord>
ScanEnd ProcessRecordBy(const LineTests& tests, bool atEnd,
                        Phase phase = Phase::Logon) {
  const ScanEnd scan = ScanRecordBy<kStampWord>(tests, atEnd, phase);
  if (!scanner.SeparatorSeen) {
    scanner.SeparatorSeen = true;
    return scan;
  }
  if (!scan.atEnd) TallyCallerRecord();
  return scan;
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
    const ScanEnd scan = ProcessRecordBy<kStampWord>(tests, false, phase);
    atEnd = !scan.knownNotAtEnd && CallerLogAtEnd();
  }
}

}  // namespace

RecordScannerRecord& RecordScanner() { return scanner; }
void ResetRecordScanner() {
  scanner = RecordScannerRecord{};
  progress = ProgressRecord{};
}

void ReadLogLine() {
  if (!CallerLogAtEnd()) ReadLineThenTestEnd();
}

void CheckLineDate() {
  if (!IsLineOfToday(CurrentLineTests(), scanner.CurrentLine.View())) {
    scanner.LineAccepted = false;
  }
}

void ScanCallerRecord() {
  const LineTests tests = CurrentLineTests();
  const bool atEnd = CallerLogAtEnd();
  if (tests.date == DateTest::StampWord) {
    ScanRecordBy<true>(tests, atEnd);
  } else {
    ScanRecordBy<false>(tests, atEnd);
  }
}

void ProcessCallerRecord() {
  const LineTests tests = CurrentLineTests();
  const bool atEnd = CallerLogAtEnd();
  if (tests.date == DateTest::StampWord) {
    ProcessRecordBy<true>(tests, atEnd);
  } else {
    ProcessRecordBy<false>(tests, atEnd);
  }
}

void ProcessCallerLog() {
  // The configuration and the stamp stay as they are while a log is read.
  const LineTests tests = CurrentLineTests();
  if (tests.date == DateTest::StampWord) {
    ProcessLogBy<true>(tests);
  } else {
    ProcessLogBy<false>(tests);
  }
}

}  // namespace logtally
