#include "run/run_sequence.h"

#include "base/exit_codes.h"
#include "base/program_info.h"
#include "base/run_record.h"
#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_frame.h"
#include "bulletin/caller_list.h"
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

// Each bulletin is written to a new file that takes its place only when both
// are complete, so a run that fails on the way leaves both earlier ones.
void CreateBulletins() {
  const ConfigRecord& config = Config();
  AssignSharedReplacing(PlainBulletin(), config.PlainBulletinFile.View());
  AssignSharedReplacing(AnsiBulletin(), config.AnsiBulletinFile.View());
  CreateForWriting(PlainBulletin());
  CheckIo(PlainBulletin(), "CREATE");
  CreateForWriting(AnsiBulletin());
  CheckIo(AnsiBulletin(), "CREATE");
}

void CloseBulletins() {
  CloseFile(PlainBulletin());
  CheckIo(PlainBulletin(), "CLOSE");
  CloseFile(AnsiBulletin());
  CheckIo(AnsiBulletin(), "CLOSE");
}

// Puts both new bulletins in place. The failing one is not known, so the
// runtime error names both.
void ReplaceBulletins() {
  CommitSharedReplacements();
  if (PendingIoError() == 0) return;
  // Not both earlier bulletins: the code says which one is not.
  const bool plainLost = CommitLostEarlierOf(BoundNameOf(PlainBulletin()));
  const bool ansiLost = CommitLostEarlierOf(BoundNameOf(AnsiBulletin()));
  if (plainLost || ansiLost) {
    TakePendingIoError();
    SetPendingIoError(
        plainLost ? (ansiLost ? kExitBothBulletinsLost : kExitPlainBulletinLost)
                  : kExitAnsiBulletinLost);
  }
  BoundedString<255> names;
  names.Assign(BoundNameOf(PlainBulletin()));
  names.Append(" and ");
  names.Append(BoundNameOf(AnsiBulletin()));
  EndRunWithError(TakePendingIoError(), "RENAME", names.View());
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

void RunSequence(RunMode mode) {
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
  if (mode == RunMode::kCheck) {
    ShowUnwrittenBulletins();
    return;
  }
  CreateBulletins();
  TextFile& console = Console();
  WriteLineEnd(console);
  WriteText(console, "Writing the bulletins to disk...");
  EndStatement(console);
  WriteBulletins();
  CloseBulletins();
  ReplaceBulletins();
  WriteClosingLines();
}

void RunLogtally(RunMode mode) {
  RunBeforeErrorExit(SharedDiscardReplacements);
  ReadRetryCount();
  OpenConsole();
  RunSequence(mode);
  platform::ExitProcess(kExitSuccess);
}

}  // namespace logtally
