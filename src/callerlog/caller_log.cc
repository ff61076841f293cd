#include "callerlog/caller_log.h"

#include "base/number_text.h"
#include "base/run_record.h"
#include "callerlog/config.h"
#include "callerlog/progress_text.h"
#include "callerlog/run_state.h"
#include "sharedfile/shared_driver.h"
#include "textio/console_file.h"
#include "textio/io_check.h"
#include "textio/line_cursor.h"

namespace logtally {

namespace {

struct LogSelectionRecord {
  // Directory, base name and (with several logs) the whole log number.
  BoundedString<64> LogFileName;
  BoundedString<5> LogNumberText;
};
RunRecord<LogSelectionRecord> selection;
RunRecord<TextFile> callerLogFile;
// The caller log is read in blocks of this size rather than the 128 bytes
// of other files: each read still goes through the shared read path (its
// retries, reports and others' locks), but once per thousands of lines, and
// a block this large is read straight into the buffer.
constexpr uint16_t kLogBufferSize = 60 * 1024;
LineBuffer<kLogBufferSize> logBuffer;

void ShowLogHeading() {
  TextFile& console = Console();
  WriteLineEnd(console);
  EndStatement(console);
  if (RunState().TestingPass) {
    WriteText(console, "TESTING Caller logs...");
  } else {
    WriteText(console, "Reading Caller log #");
    WriteNumber(console, RunState().CurrentLog);
    WriteLineEnd(console);
  }
  EndStatement(console);
}

void SelectNumberedLog() {
  const ConfigRecord& config = Config();
  AdvanceCurrentLog();
  RestartLineCount();
  // The testing pass goes on past empty logs under the one heading of the
  // first.
  if (!RunState().TestingPass || RunState().CurrentLog == 1) ShowLogHeading();
  PlaceProgressRow(WhereY());
  NumberToText(RunState().CurrentLog, selection->LogNumberText);
  selection->LogFileName.Assign(config.LogDirectory.View());
  selection->LogFileName.Append(config.LogBaseName.View());
  selection->LogFileName.Append(selection->LogNumberText.View());
}

void SelectSingleLog() {
  const ConfigRecord& config = Config();
  selection->LogFileName.Assign(config.LogDirectory.View());
  selection->LogFileName.Append(config.LogBaseName.View());
  SetSingleLog();
  PlaceProgressRow(WhereY());
}

// LineCounter, the console row of the "Line #" text (ProgressRow), and
// the number that text shows next, with its text.
struct ProgressRecord {
  int64_t LineCounter = 0;
  int ProgressRow = 1;
  int64_t value = 0;
  ProgressText text;
};
RunRecord<ProgressRecord, RecordStart::kReading> progress;

// A terminal sees the counter move at least this often, in lines, between
// the times the console is used anyway.
constexpr uint64_t kProgressEveryLines = 1024;

void ShowProgress() {
  TextFile& console = Console();
  GotoXY(1, progress->ProgressRow);
  WriteText(console, progress->text.For(progress->value));
  EndStatement(console);
  progress->ProgressRow = WhereY();
}

// Notes that the line numbered `counter` (from 0) was read. Its text is
// written when the console is next used, when the log has ended, and every
// kProgressEveryLines lines: rewritten in place after every line, only the
// latest text could be seen anyway.
void NoteLineRead(int64_t counter, bool logEnded) {
  progress->value = counter;
  DeferConsoleUpdate(ShowProgress);
  if (logEnded || static_cast<uint64_t>(counter) % kProgressEveryLines == 0) {
    BringConsoleUpToDate();
  }
}

// Notes `count` lines read at once, none of them the log's last, as noting
// each would: the console is brought up to date for each of them that
// reading would have brought it up to date for.
[[gnu::noinline]] void NoteLinesReadAtOnce(size_t count) {
  const int64_t first = progress->LineCounter;
  const int64_t last = first + static_cast<int64_t>(count) - 1;
  const auto every = static_cast<int64_t>(kProgressEveryLines);
  // The first line numbered from `first` on that brings the console up to
  // date.
  int64_t update = first + (every - first % every) % every;
  for (; update < last; update += every) NoteLineRead(update, false);
  progress->LineCounter = last + 1;
  NoteLineRead(last, false);
}

}  // namespace

TextFile& CallerLogFile() { return *callerLogFile; }

void OpenCallerLog() {
  const ConfigRecord& config = Config();
  // ValidateConfig lets only YES and NO through: one of these two selects.
  if (config.MultiLog == "YES") SelectNumberedLog();
  if (config.MultiLog == "NO") SelectSingleLog();
  if (callerLogFile->Mode == ModeInput) {
    CloseFile(*callerLogFile);
    CheckIo(*callerLogFile, "CLOSE");
  }
  AssignShared(*callerLogFile, selection->LogFileName.View());
  AttachLineBuffer(*callerLogFile, logBuffer);
  OpenForReading(*callerLogFile);
  CheckIo(*callerLogFile, "OPEN");
  SkipByteOrderMark(*callerLogFile, "READ");
}

int64_t LinesCounted() { return progress->LineCounter; }
void RestartLineCount() { progress->LineCounter = 0; }
void PlaceProgressRow(int row) { progress->ProgressRow = row; }

void CountLinesRead(size_t count) {
  const int64_t last = progress->LineCounter + static_cast<int64_t>(count) - 1;
  if (last - last % static_cast<int64_t>(kProgressEveryLines) >=
      progress->LineCounter) {
    NoteLinesReadAtOnce(count);
    return;
  }
  // None of them brings the console up to date.
  progress->LineCounter = last + 1;
  progress->value = last;
  DeferConsoleUpdate(ShowProgress);
}

void CountLineRead(bool logEnded) {
  const int64_t counter = progress->LineCounter++;
  NoteLineRead(counter, logEnded);
}

}  // namespace logtally
