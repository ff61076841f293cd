#include "callerlog/record_scanner.h"

#include "base/byte_scan.h"
#include "callerlog/caller_fields.h"
#include "callerlog/caller_table.h"
#include "callerlog/config.h"
#include "callerlog/log_selection.h"
#include "callerlog/progress_text.h"
#include "callerlog/run_state.h"
#include "textio/console_file.h"
#include "textio/io_check.h"
#include "textio/text_file.h"

namespace logtally {

namespace {

RecordScannerRecord scanner;
ProgressText progressText;

constexpr std::string_view kSeparator = "**********";
constexpr int kDateWidth = 8;
constexpr int kDateMarkColumn = 9;

bool IsSeparator(const BoundedString<kLogLineWidth>& line) {
  return line.Length() >= static_cast<int>(kSeparator.size()) &&
         SameBytes(line.View().data(), kSeparator.data(), kSeparator.size());
}

// The first 8 characters of `line` (the whole line when it is shorter)
// equal `stamp`.
bool BeginsWithStamp(std::string_view line, std::string_view stamp) {
  if (stamp.size() != kDateWidth || line.size() < kDateWidth) {
    return line.substr(0, kDateWidth) == stamp;
  }
  return SameBytes(line.data(), stamp.data(), kDateWidth);
}

void ShowProgress() {
  LogSelectionRecord& selection = LogSelection();
  TextFile& console = Console();
  GotoXY(1, selection.ProgressRow);
  WriteText(console, progressText.For(selection.LineCounter));
  EndStatement(console);
  selection.ProgressRow = WhereY();
}

enum class Step { Accepted, ScanEnds };

// Seeking the logon line: reads until a line of today is found. A
// separator on the way marks that a record may begin; the log's last line
// never counts.
Step SeekFirstLine() {
  for (;;) {
    scanner.LineAccepted = true;
    ReadLogLine();
    if (IsSeparator(scanner.CurrentLine)) scanner.SeparatorSeen = true;
    if (CallerLogAtEnd()) return Step::ScanEnds;
    CheckLineDate();
    if (scanner.LineAccepted) return Step::Accepted;
  }
}

// Seeking the line the caller left on: reads until the record's second
// line of today. A separator first cuts the record short.
Step SeekLastLine() {
  for (;;) {
    scanner.LineAccepted = true;
    ReadLogLine();
    if (IsSeparator(scanner.CurrentLine)) {
      scanner.SeparatorSeen = false;
      return Step::ScanEnds;
    }
    if (CallerLogAtEnd()) return Step::ScanEnds;
    CheckLineDate();
    if (scanner.LineAccepted) return Step::Accepted;
  }
}

}  // namespace

RecordScannerRecord& RecordScanner() { return scanner; }
void ResetRecordScanner() { scanner = RecordScannerRecord{}; }

void ReadLogLine() {
  if (CallerLogAtEnd()) return;
  TextFile& log = CallerLogFile();
  ReadTextLine(log, scanner.CurrentLine);
  CheckIo(log, "READ");
  ShowProgress();
  ++LogSelection().LineCounter;
}

void CheckLineDate() {
  const ConfigRecord& config = Config();
  std::string_view line = scanner.CurrentLine.View();
  if (config.DatedLines == "YES") {
    if (!BeginsWithStamp(line, RunState().TodayStamp.View())) {
      scanner.LineAccepted = false;
    }
  }
  if (config.DatedLines == "NO") {
    size_t mark = line.find(" (");
    if (mark == std::string_view::npos || mark + 1 != kDateMarkColumn) {
      scanner.LineAccepted = false;
    }
  }
}

void ScanCallerRecord() {
  for (;;) {
    if (SeekFirstLine() == Step::ScanEnds) return;
    scanner.RecordFirstLine = scanner.CurrentLine;
    if (SeekLastLine() == Step::ScanEnds) return;
    scanner.RecordLastLine = scanner.CurrentLine;
    if (scanner.SeparatorSeen) return;
  }
}

void ProcessCallerRecord() {
  ScanCallerRecord();
  if (!scanner.SeparatorSeen) {
    scanner.SeparatorSeen = true;
    return;
  }
  if (CallerLogAtEnd()) return;
  ExtractCallerName();
  ExtractCallerPlace();
  ComputeCallMinutes();
  TallyCaller();
}

}  // namespace logtally
