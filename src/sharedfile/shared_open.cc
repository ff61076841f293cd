/*
 * Opens, creates and looks up files by name through the platform, turning the outcome into a
 * handle, kNoFile or a yes or no. PrepareFileName has to come first, because the root check and
 * the DOS calls work on the current name it stores, not on the argument. RecordDosCall follows
 * each open or create, ahead of the LastDosError tests that steer the loops. Opens and creates
 * stop retrying under different rules.
 */
#include "sharedfile/shared_open.h"

#include <cstring>

#include "base/exit_codes.h"
#include "platform/platform.h"
#include "sharedfile/dos_state.h"
#include "sharedfile/retry_count.h"
#include "textio/console_file.h"
#include "textio/io_check.h"

namespace logtally {

namespace {

constexpr uint8_t kAttributeMaskAll = 0x3F;
constexpr uint16_t kNormalFile = 0;

platform::Platform& System() { return platform::Current(); }

// Access 2 becomes 0x42 from DOS 3 on and stays 0x02 below that.
uint8_t OpenModeByte(uint8_t access) {
  return System().DosMajorVersion() >= 3
             ? static_cast<uint8_t>(access | platform::kShareDenyNone)
             : access;
}

// Checks the way to CurrentFileName and returns only when it is safe: run as
// root where another user could make the name lead anywhere, the run ends
// with exit code 77, naming the directory and how to run the program
// instead.
void RefuseIfUnsafeForRoot() {
  char directory[256];
  char owner[64];
  char why[128];
  if (!System().UnsafeForRoot(CurrentFileNameForDos(), directory,
                              sizeof directory, owner, sizeof owner, why,
                              sizeof why)) {
    return;
  }
  const bool rootsOwn = std::strcmp(owner, "root") == 0;
  TextFile& console = Console();
  WriteText(console, "Refusing to run as root: the directory ");
  WriteText(console, directory);
  WriteText(console, " may be changed by other users (");
  WriteText(console, why);
  WriteText(console, "), who could make [");
  WriteText(console, CurrentFileName());
  WriteText(console, "] lead to any file.");
  WriteLineEnd(console);
  WriteText(console, "Run Logtally as the board's owner instead, e.g. ");
  WriteText(console, "runuser -u ");
  // Naming root here would advise the very run just refused, so a placeholder stands in for the
  // owner.
  WriteText(console, rootsOwn ? "BOARDUSER" : owner);
  WriteText(console, " -- logtally");
  WriteLineEnd(console);
  EndStatement(console);
  platform::ExitProcess(kExitUnsafeAsRoot);
}

enum class CreateKind { kInPlace, kReplacement, kCheck };

platform::DosCall CreateOnce(CreateKind kind) {
  if (kind == CreateKind::kReplacement) {
    return System().CreateReplacement(CurrentFileNameForDos());
  }
  if (kind == CreateKind::kCheck) {
    // Zero bytes asks for no extra room; SharedCheckRoom makes the same call with a real size.
    return System().CheckReplacement(CurrentFileNameForDos(), 0);
  }
  return System().Create(CurrentFileNameForDos(), kNormalFile);
}

// Another node's lock (access denied) is waited out like an open's, a
// refusal that lasts is not; a create is always tried at least once,
// whatever RETRY_COUNT says.
int CreateRetried(std::string_view name, CreateKind kind) {
  if (!PrepareFileName(name)) {
    SetDosResult(kErrorEmptyName);
    return kNoFile;
  }
  RefuseIfUnsafeForRoot();
  int attempts = SharedRetries() > 1 ? SharedRetries() : 1;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    platform::DosCall call = CreateOnce(kind);
    RecordDosCall(call);
    if (call.ok) return call.value;
    if (ReportOpenError(kOperationCreate)) break;
    // LastDosError still holds the call's own error after the report, while DosResult has become
    // kDosReported.
    if (LastDosError() != platform::kDosAccessDenied) break;
  }
  return kNoFile;
}

}  // namespace

int SharedOpen(std::string_view name, uint8_t access) {
  int16_t attempts = SharedRetries();
  // With a retry count below 1 the loop never runs, and this stays the result even for a blank
  // name.
  SetDosResult(kErrorNoAttempt);
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    uint8_t mode = OpenModeByte(access);
    if (!PrepareFileName(name)) {
      SetDosResult(kErrorEmptyName);
      return kNoFile;
    }
    if (attempt == 1) RefuseIfUnsafeForRoot();
    platform::DosCall call = System().Open(CurrentFileNameForDos(), mode);
    RecordDosCall(call);
    if (call.ok) return call.value;
    // Tested before the report, so a missing file costs no message or pause and DosResult keeps
    // the 2.
    if (call.value == platform::kDosFileNotFound) return kNoFile;
    if (ReportOpenError(kOperationOpen)) return kNoFile;
    // A missing directory is reported once and then given up; other errors, not just access
    // denied, go round again.
    if (LastDosError() == platform::kDosPathNotFound) return kNoFile;
  }
  return kNoFile;
}

int SharedCreate(std::string_view name) {
  return CreateRetried(name, CreateKind::kInPlace);
}

int SharedCreateReplacement(std::string_view name) {
  return CreateRetried(name, CreateKind::kReplacement);
}

int SharedCheckReplacement(std::string_view name) {
  return CreateRetried(name, CreateKind::kCheck);
}

bool FileExists(std::string_view name) {
  if (!PrepareFileName(name)) return false;
  RefuseIfUnsafeForRoot();
  // The full attribute mask lets directories match too, and a failed search is neither recorded
  // nor reported.
  return System().FindFirst(CurrentFileNameForDos(), kAttributeMaskAll);
}

}  // namespace logtally
