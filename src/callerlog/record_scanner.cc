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
  ReadTextLine(log, scanner.CurrentLine);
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

// Notes `count` lines read and ignored at once, as noting each would: the
// console is brought up to date for each of them that reading would have
// brought it up to date for.
[[gnu::noinline]] void NoteLinesSkipped(size_t count) {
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

// What the search for the leaving line needs of a line: the end of the
// log after it, and the two tests of its text (the date test only for a
// line that is no separator).
struct LineSeen {
  bool atEnd = false;
  bool separator = false;
  bool ofToday = false;
};

// ReadLineThenTestEnd for the search for the leaving line, telling also
// the tests of the line read.
//
// Lines that the search would read and ignore before it (neither a
// separator nor a line of today, with the log not at its end after them)
// are skipped in the buffer without a copy: only the line counter and its
// progress text show them, and CurrentLine is overwritten by the read that
// follows before anything looks at it. The tests take a line's whole text,
// of which they look at the first ten characters only.
template <bool kStampWord>
[[gnu::always_inline]] inline LineSeen ReadLineSkippingIgnored(
    const LineTests& tests) {
  size_t skipped = 0;
  LineSeen seen;
  BufferedLineRead read = ReadBufferedLineSkipping(
      CallerLogFile(), scanner.CurrentLine.Data(), kLogLineWidth,
      [&tests, &seen](std::string_view text) {
        seen.separator = IsSeparator(text);
        seen.ofToday =
            !seen.separator && IsLineOfTodayBy<kStampWord>(tests, text);
        return seen.separator || seen.ofToday;
      },
      skipped);
  if (skipped != 0) {
    LogSelectionRecord& selection = LogSelection();
    const int64_t last =
        selection.LineCounter + static_cast<int64_t>(skipped) - 1;
    if (last - last % static_cast<int64_t>(kProgressEveryLines) >=
        selection.LineCounter) {
      NoteLinesSkipped(skipped);
    } else {
      // None of them brings the console up to date.
      selection.LineCounter = last + 1;
      progress.value = last;
      DeferConsoleUpdate(ShowProgress);
    }
  }
  if (read.length >= 0) {
    // Read from the buffer: no error can be pending.
    scanner.CurrentLine.SetLength(read.length);
    seen.atEnd =
        read.after != AfterLine::MoreInput && EndAfterBufferedLine(read.after);
  } else {
    seen.atEnd = ReadAnyLineThenTestEnd();
    std::string_view text = scanner.CurrentLine.View();
    seen.separator = IsSeparator(text);
    seen.ofToday = !seen.separator && IsLineOfTodayBy<kStampWord>(tests, text);
  }
  int64_t counter = LogSelection().LineCounter++;
  NoteLineRead(counter, seen.atEnd);
  return seen;
}

enum class Step { Accepted, ScanEnds };

// Seeking the logon line: reads until a line of today is found. A
// separator on the way marks that a record may begin; the log's last line
// never counts. `atEnd` tells whether the log is at its end already, so
// that the end is tested once a line.
template <bool kStampWord>
Step SeekLogonLine(const LineTests& tests, bool& atEnd) {
  for (;;) {
    scanner.LineAccepted = true;
    if (!atEnd) atEnd = ReadLineThenTestEnd();
    if (IsSeparator(scanner.CurrentLine.View())) scanner.SeparatorSeen = true;
    if (atEnd) return Step::ScanEnds;
    scanner.LineAccepted =
        IsLineOfTodayBy<kStampWord>(tests, scanner.CurrentLine.View());
    if (scanner.LineAccepted) return Step::Accepted;
  }
}

// Seeking the line the caller left on: reads until the record's second
// line of today. A separator first cuts the record short. Called with the
// log not at its end; `atEnd` tells whether it is afterwards.
template <bool kStampWord>
Step SeekLeavingLine(const LineTests& tests, bool& atEnd) {
  for (;;) {
    scanner.LineAccepted = true;
    LineSeen line;
    if constexpr (kStampWord) {
      line = ReadLineSkippingIgnored<kStampWord>(tests);
    } else {
      line.atEnd = ReadLineThenTestEnd();
      line.separator = IsSeparator(scanner.CurrentLine.View());
      line.ofToday =
          !line.separator && IsLineOfToday(tests, scanner.CurrentLine.View());
    }
    atEnd = line.atEnd;
    if (line.separator) {
      scanner.SeparatorSeen = false;
      return Step::ScanEnds;
    }
    if (atEnd) return Step::ScanEnds;
    scanner.LineAccepted = line.ofToday;
    if (line.ofToday) return Step::Accepted;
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

namespace {

// ScanCallerRecord with the date test `kStampWord` chooses, telling whether
// the log is at its end afterwards, as the end test would.
template <bool kStampWord>
bool ScanRecordBy(const LineTests& tests) {
  // After the first search, each search starts on a log not at its end:
  // an accepted line is never the log's last.
  bool atEnd = CallerLogAtEnd();
  for (;;) {
    if (SeekLogonLine<kStampWord>(tests, atEnd) == Step::ScanEnds) {
      return atEnd;
    }
    scanner.RecordFirstLine = scanner.CurrentLine;
    if (SeekLeavingLine<kStampWord>(tests, atEnd) == Step::ScanEnds) {
      return atEnd;
    }
    scanner.RecordLastLine = scanner.CurrentLine;
    if (scanner.SeparatorSeen) return atEnd;
  }
}

bool ScanRecordTellingEnd() {
  const LineTests tests = CurrentLineTests();
  if (tests.date == DateTest::StampWord) return ScanRecordBy<true>(tests);
  return ScanRecordBy<false>(tests);
}

}  // namespace

void ScanCallerRecord() { ScanRecordTellingEnd(); }

void ProcessCallerRecord() {
  const bool atEnd = ScanRecordTellingEnd();
  if (!scanner.SeparatorSeen) {
    scanner.SeparatorSeen = true;
    return;
  }
  if (atEnd) return;
  TallyCallerRecord();
}

}  // namespace logtally
