#include "callerlog/log_selection.h"

#include "base/number_text.h"
#include "callerlog/config.h"
#include "callerlog/record_scanner.h"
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
LogSelectionRecord selection;
TextFile callerLogFile;
// The caller log is read in blocks of this size rather than the 128 bytes
// of other files: each read still goes through the shared read path (its
// retries, reports and others' locks), but once per hundreds of lines.
constexpr uint16_t kLogBufferSize = 4096;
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
  ShowLogHeading();
  PlaceProgressRow(WhereY());
  NumberToText(RunState().CurrentLog, selection.LogNumberText);
  selection.LogFileName.Assign(config.LogDirectory.View());
  selection.LogFileName.Append(config.LogBaseName.View());
  selection.LogFileName.Append(selection.LogNumberText.View());
}

void SelectSingleLog() {
  const ConfigRecord& config = Config();
  selection.LogFileName.Assign(config.LogDirectory.View());
  selection.LogFileName.Append(config.LogBaseName.View());
  SetSingleLog();
  PlaceProgressRow(WhereY());
}

}  // namespace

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
  AttachLineBuffer(callerLogFile, logBuffer);
  OpenForReading(callerLogFile);
  CheckIo(callerLogFile, "OPEN");
  SkipByteOrderMark(callerLogFile, "READ");
}

}  // namespace logtally
