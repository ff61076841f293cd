#include "callerlog/log_selection.h"

#include <cstring>

#include "base/number_text.h"
#include "callerlog/config.h"
#include "callerlog/run_state.h"
#include "sharedfile/shared_driver.h"
#include "textio/byte_order_mark.h"
#include "textio/console_file.h"
#include "textio/io_check.h"

namespace logtally {

namespace {

LogSelectionRecord selection;
TextFile callerLogFile;
// The caller log is read in blocks of this size rather than the 128 bytes
// of other files: each read still goes through the shared read path (its
// retries, reports and others' locks), but once per hundreds of lines.
// The storage reaches a line scan's span past the block. That slack is
// never filled; it holds blanks, so that a scan running into it meets no
// byte that could end a line.
constexpr uint16_t kLogBufferSize = 4096;
uint8_t logBuffer[kLogBufferSize + kLineSpan];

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
  RunStateRecord& run = RunState();
  ++run.CurrentLog;
  selection.LineCounter = 0;
  ShowLogHeading();
  selection.ProgressRow = WhereY();
  NumberToText(run.CurrentLog, selection.LogNumberText);
  selection.LogFileName.Assign(config.LogDirectory.View());
  selection.LogFileName.Append(config.LogBaseName.View());
  selection.LogFileName.Append(selection.LogNumberText.View());
}

void SelectSingleLog() {
  const ConfigRecord& config = Config();
  selection.LogFileName.Assign(config.LogDirectory.View());
  selection.LogFileName.Append(config.LogBaseName.View());
  RunState().CurrentLog = 1;
  selection.ProgressRow = WhereY();
}

}  // namespace

LogSelectionRecord& LogSelection() { return selection; }
TextFile& CallerLogFile() { return callerLogFile; }

void ResetLogSelection() {
  selection = LogSelectionRecord{};
  callerLogFile = TextFile{};
}

void OpenCallerLog() {
  const ConfigRecord& config = Config();
  // ValidateConfig lets only YES and NO through: one of these two selects.
  if (config.MultiLog == "YES") SelectNumberedLog();
  if (config.MultiLog == "NO") SelectSingleLog();
  if (callerLogFile.Mode == ModeInput) {
    CloseFile(callerLogFile);
    CheckIo(callerLogFile, "CLOSE");
  }
  AssignShared(callerLogFile, selection.LogFileName.View());
  callerLogFile.Buffer = logBuffer;
  callerLogFile.BufferSize = kLogBufferSize;
  callerLogFile.BufferSlack = kLineSpan;
  std::memset(logBuffer + kLogBufferSize, ' ', kLineSpan);
  OpenForReading(callerLogFile);
  CheckIo(callerLogFile, "OPEN");
  SkipByteOrderMark(callerLogFile, "READ");
}

}  // namespace logtally
