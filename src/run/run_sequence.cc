#include "run/run_sequence.h"

#include "base/exit_codes.h"
#include "base/program_info.h"
#include "base/run_record.h"
#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_frame.h"
#include "callerlog/caller_fields.h"
#include "callerlog/caller_log.h"
#include "callerlog/caller_table.h"
#include "callerlog/config.h"
#include "callerlog/record_scanner.h"
#include "callerlog/run_state.h"
#include "platform/platform.h"
#include "run/check_run.h"
#include "run/config_checks.h"
#include "run/read_config.h"
#include "run/run_outputs.h"
#include "sharedfile/dos_state.h"
#include "sharedfile/retry_count.h"
#include "sharedfile/shared_driver.h"
#include "sharedfile/shared_replacing.h"
#include "textio/console_file.h"
#include "textio/io_check.h"

namespace logtally {

namespace {

void WriteBanner() {
  TextFile& console = Console();
  WriteText(console, kProgramTitle);
  WriteText(console, " ");
  WriteText(console, kProgramVersion);
  WriteText(console, " ");
  WriteText(console, kProgramDate);
  WriteLineEnd(console);
  EndStatement(console);
  const std::string_view unseen = platform::Current().UnseenLocks();
  if (!unseen.empty()) ConsoleLine(unseen);
  ConsoleLine("");
}

// No separator seen, the table empty, no log opened, no line counted and
// no first caller: the records of the logs' reading as they start.
void ClearReadingState() { StartRecords(RecordStart::kReading); }

// The number of the last log: with a single log it is read once, whatever
// the configured count.
int16_t LastLogNumber() {
  return Config().MultiLog == "YES" ? Config().LogCount : 1;
}

// The testing pass: opens log 1 and, while the log open is empty, the next
// one, up to the last. True when a log holds something to read, so that an
// empty first log (a new node, a log cleared by a script) does not hide the
// calls in the others.
bool TestingPassFindsALogToRead() {
  StartTestingPass();
  OpenCallerLog();
  while (CallerLogAtEnd() && RunState().CurrentLog != LastLogNumber()) {
    OpenCallerLog();
  }
  EndTestingPass();
  return !CallerLogAtEnd();
}

// Kept out of line: inlined into main, the record loop it calls compiles to
// about six instructions a log line more.
[[gnu::noinline]] void ReadingPass() {
  StartCallerTable();
  RestartLogNumbers();
  do {
    // Always true: the last number is at least 1 and the loop stops at it.
    if (RunState().CurrentLog <= LastLogNumber()) OpenCallerLog();
    ProcessCallerLog();
  } while (RunState().CurrentLog != LastLogNumber());
}

void ReportLeftOutCallers() {
  if (LeftOutCallers() == 0) return;
  TextFile& console = Console();
  WriteLineEnd(console);
  WriteText(console, "The caller table is full: ");
  WriteNumber(console, LeftOutCallers());
  WriteText(console, " more callers were left out");
  EndStatement(console);
}

void WriteClosingLines() {
  TextFile& console = Console();
  WriteText(console, "DONE!");
  WriteLineEnd(console);
  EndStatement(console);
  WriteText(console, "All done ");
  WriteText(console, Config().SysopName.View());
  WriteText(console, ", ready to load the board!");
  WriteLineEnd(console);
  EndStatement(console);
}

void TwoDigits(int value, BoundedString<255>& stamp) {
  stamp.Append(static_cast<char>('0' + value / 10 % 10));
  stamp.Append(static_cast<char>('0' + value % 10));
}

}  // namespace

void BuildTodayStamp() {
  platform::Date date = platform::Current().SystemDate();
  // Years from 2100 on keep the two-digit form: the year modulo 100.
  int year = (date.year % 100 + 100) % 100;
  BoundedString<255> stamp;
  TwoDigits(date.month, stamp);
  stamp.Append('-');
  TwoDigits(date.day, stamp);
  stamp.Append('-');
  TwoDigits(year, stamp);
  SetTodayStamp(stamp.View());
}

void RunSequence(const RunOptions& options) {
  ChooseExtraOutputs({options.htmlFile, options.jsonFile});
  ClearScreen();
  WriteBanner();
  ReadConfig();
  ValidateConfig();
  ValidateFileNames();
  ClearReadingState();
  BuildTodayStamp();
  // The reading pass opens log 1 again, closing the one tested here.
  if (TestingPassFindsALogToRead()) ReadingPass();
  ReportLeftOutCallers();
  // NextSlot is 0 when no log was read and 1 when the logs held no caller.
  SetFirstCaller(NextSlot() < 2);
  if (options.check) {
    ShowUnwrittenBulletins();
    return;
  }
  // Each output is written to a new file that takes its place only when all
  // are complete, so a run that fails on the way leaves every earlier one.
  CreateOutputs();
  TextFile& console = Console();
  WriteLineEnd(console);
  WriteText(console, "Writing the bulletins to disk...");
  EndStatement(console);
  WriteBulletins();
  CloseOutputs();
  ReplaceOutputs();
  WriteClosingLines();
}

void RunLogtally(const RunOptions& options) {
  RunBeforeErrorExit(SharedDiscardReplacements);
  ReadRetryCount();
  OpenConsole();
  RunSequence(options);
  platform::ExitProcess(kExitSuccess);
}

}  // namespace logtally
