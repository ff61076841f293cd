/*
 * Keeps one record per run of the current file name and the outcome of the latest DOS call, and
 * turns a recorded failure into a console line. The order matters: PrepareFileName stores the
 * name, RecordDosCall stores the outcome, and ReportDosError or ReportOpenError then reads both.
 * Reporting clears the failure flag and puts 65535 in the result, so a recorded failure is
 * reported once and its code stays behind in LastDosError. The pause after a report polls the tick
 * clock and naps between reads.
 */
#include "sharedfile/dos_state.h"

#include <cstring>

#include "base/run_record.h"
#include "textio/console_file.h"
#include "textio/io_check.h"

namespace logtally {

const char* const OperationNames[kOperationCount] = {
    "OPEN",  "CREAT", "CLOSE", "TIMES", "READ",   "WRITE",
    "RSEEK", "LSEEK", "LOCK",  "UNLCK", "RENAME", "DELETE"};

namespace {

struct DosStateRecord {
  char currentFileName[kFileNameLength + 1] = {};
  size_t currentFileNameLength = 0;
  uint16_t dosResult = 0;
  bool latestCallFailed = false;
  uint16_t lastDosError = 0;
};
RunRecord<DosStateRecord> dos;

constexpr uint32_t kReportPauseMillis = 3000;
constexpr uint32_t kMillisPerTick = 55;
constexpr uint32_t kNapMillis = 10;

void WriteErrorText(TextFile& console, uint16_t code) {
  switch (code) {
    case platform::kDosFileNotFound:
      WriteText(console, "FILE NOT FOUND");
      break;
    case platform::kDosPathNotFound:
      WriteText(console, "DIR NOT FOUND");
      break;
    case platform::kDosAccessDenied:
      WriteText(console, "ACCESS DENIED");
      break;
    default:
      WriteNumber(console, code);
  }
}

}  // namespace

std::string_view CurrentFileName() {
  return {dos->currentFileName, dos->currentFileNameLength};
}

const char* CurrentFileNameForDos() { return dos->currentFileName; }

std::string_view TrimmedFileName(std::string_view name) {
  // The cut comes before the trim, so blanks next to the cut go too: 70 characters with blanks at
  // places 61 to 64 leave the first 60.
  if (name.size() > kFileNameLength) name = name.substr(0, kFileNameLength);
  // Without the cast, bytes above 127 would be negative where char is signed and would be trimmed
  // like blanks.
  while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') {
    name.remove_suffix(1);
  }
  return name;
}

bool PrepareFileName(std::string_view name) {
  name = TrimmedFileName(name);
  if (!name.empty())
    std::memcpy(dos->currentFileName, name.data(), name.size());
  // The index is at most 64, the last of the 65 bytes.
  dos->currentFileName[name.size()] = '\0';
  dos->currentFileNameLength = name.size();
  return !name.empty();
}

uint16_t DosResult() { return dos->dosResult; }
void SetDosResult(uint16_t value) { dos->dosResult = value; }
uint16_t LastDosError() { return dos->lastDosError; }

void RecordDosCall(platform::DosCall call) {
  dos->dosResult = call.value;
  dos->latestCallFailed = !call.ok;
}

namespace {

// One report line: the error, the file and the operation.
void WriteReportLine(uint16_t code, std::string_view name, int operation) {
  TextFile& console = Console();
  WriteText(console, " DOS error [");
  WriteErrorText(console, code);
  WriteText(console, "] on file [");
  WriteText(console, name);
  WriteText(console, "] during [");
  WriteText(console, OperationNames[operation]);
  WriteText(console, "]");
  WriteLineEnd(console);
  EndStatement(console);
}

// The report line of the latest DOS call, when it failed; false when it
// did not. DosResult becomes 65535 after the report.
bool WriteDosErrorReport(int operation) {
  // Copied before the report overwrites dosResult with 65535; SharedRead uses this copy to decide
  // whether to try again. A success is copied too, so the value is an error code only when the
  // call failed.
  dos->lastDosError = dos->dosResult;
  if (!dos->latestCallFailed) return false;
  WriteReportLine(dos->dosResult, CurrentFileName(), operation);
  dos->dosResult = kDosReported;
  dos->latestCallFailed = false;
  return true;
}

}  // namespace

void ReportDosError(int operation) {
  if (WriteDosErrorReport(operation)) PauseMillis(kReportPauseMillis);
}

void ReportDosErrorOn(uint16_t code, std::string_view name, int operation) {
  WriteReportLine(code, name, operation);
  PauseMillis(kReportPauseMillis);
}

namespace {

// Why the latest call failed for good, or empty when waiting may help.
std::string_view LastingReason() {
  if (!dos->latestCallFailed) return {};
  if (dos->dosResult == platform::kDosFilenameExceedsRange) {
    return "the path is longer than the system allows";
  }
  if (dos->dosResult != platform::kDosAccessDenied) return {};
  return platform::Current().LastingRefusal();
}

}  // namespace

bool ReportOpenError(int operation) {
  // Must be taken before the report, which clears the flag that LastingReason tests.
  const std::string_view reason = LastingReason();
  if (reason.empty()) {
    ReportDosError(operation);
    return false;
  }
  WriteDosErrorReport(operation);
  TextFile& console = Console();
  WriteText(console, "  ");
  WriteText(console, reason);
  WriteLineEnd(console);
  EndStatement(console);
  return true;
}

uint32_t ClockMillis() {
  return platform::Current().TicksSinceMidnight() * kMillisPerTick;
}

void PauseMillis(uint32_t ms) {
  platform::Platform& system = platform::Current();
  system.TheConsole().Flush();
  uint32_t start = ClockMillis();
  for (;;) {
    uint32_t now = ClockMillis();
    // The clock moves in steps of 55, so a 3000 ms pause ends at start + 3025 at the earliest, the
    // first step past the limit. After midnight now is below start, and waiting for start + ms
    // could take most of a day.
    if (now > start + ms || now < start) return;
    system.Nap(kNapMillis);
  }
}

}  // namespace logtally
