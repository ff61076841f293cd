#include "sharedfile/shared_replacing.h"

#include <cstdio>

#include "base/run_record.h"
#include "platform/cleanup_failures.h"
#include "platform/commit_outcome.h"
#include "platform/platform.h"
#include "sharedfile/dos_state.h"
#include "sharedfile/retry_count.h"
#include "sharedfile/shared_driver.h"
#include "sharedfile/shared_open.h"
#include "textio/console_file.h"
#include "textio/io_check.h"

namespace logtally {

namespace {

// Reports, one line each, the files of the program's own that the platform
// could not remove.
void ReportCleanupFailures() {
  uint16_t code = 0;
  char path[256];
  bool any = false;
  while (platform::TakeCleanupFailure(&code, path, sizeof path)) {
    ReportDosErrorOn(code, path, kOperationDelete);
    any = true;
  }
  // A run that replaced the bulletins ends with 0 only when it left
  // nothing of its own behind.
  if (any && platform::FilesReplaced()) {
    platform::NoteReplacedButTrouble(
        "logtally: both bulletins were replaced, but files of its own could "
        "not be removed (the console names them; the next run removes them)");
  }
}

constexpr int kKeptLosses = 4;
// The targets whose earlier files a commit lost.
struct LostTargetsRecord {
  char lostTargets[kKeptLosses][256];
  int lostCount = 0;
};
RunRecord<LostTargetsRecord> lost;

// "  " before, `name`, after, then `other` and "]" when it is given.
void ConsoleNote(std::string_view before, const char* name,
                 std::string_view after, const char* other = nullptr) {
  TextFile& console = Console();
  WriteText(console, "  ");
  WriteText(console, before);
  WriteText(console, name);
  WriteText(console, after);
  if (other != nullptr) {
    WriteText(console, other);
    WriteText(console, "]");
  }
  WriteLineEnd(console);
  EndStatement(console);
}

// Reports, one line each, what the commit could not keep as it was: a name
// that led elsewhere, an earlier file kept under another name, a file
// damaged by its rewrite, a new file that could not be taken back.
void ReportCommitTroubles() {
  platform::CommitTrouble kind;
  char target[256];
  char other[256];
  while (platform::TakeCommitTrouble(&kind, target, sizeof target, other,
                                     sizeof other)) {
    switch (kind) {
      case platform::CommitTrouble::kNameChanged:
        ConsoleNote("[", target,
                    "] leads to another file than when it was checked; "
                    "nothing was written through it");
        continue;
      case platform::CommitTrouble::kEarlierKeptAs:
        ConsoleNote("the earlier [", target,
                    "] could not be put back; it is kept as [", other);
        break;
      case platform::CommitTrouble::kDamaged:
        ConsoleNote("[", target,
                    "] was being rewritten in place and is damaged");
        break;
      case platform::CommitTrouble::kNewLeft:
        ConsoleNote("[", target, "] could not be given back its earlier bytes");
        break;
    }
    if (lost->lostCount < kKeptLosses) {
      std::snprintf(lost->lostTargets[lost->lostCount++],
                    sizeof lost->lostTargets[0], "%s", target);
    }
  }
}

// A commit that fails leaves every earlier file in place, so one that met
// another process's hold (access denied) is tried again, as a create is.
// Returns 0, or -1 after reporting the failure. The report names the file
// that failed, where the platform tells it, else the latest created file.
int CommitRetried() {
  int attempts = SharedRetries() > 1 ? SharedRetries() : 1;
  platform::DosCall call{};
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    call = platform::Current().CommitReplacements();
    RecordDosCall(call);
    const std::string_view failed =
        call.ok ? std::string_view()
                : platform::Current().FailedReplacementName();
    if (!failed.empty()) PrepareFileName(failed);
    ReportDosError(kOperationRename);
    if (call.ok || LastDosError() != platform::kDosAccessDenied) break;
  }
  ReportCommitTroubles();
  ReportCleanupFailures();
  return call.ok ? 0 : kNoFile;
}

}  // namespace

bool CommitLostEarlierOf(std::string_view name) {
  PrepareFileName(name);
  for (int i = 0; i < lost->lostCount; ++i) {
    if (platform::Current().SameFile(CurrentFileNameForDos(),
                                     lost->lostTargets[i])) {
      return true;
    }
  }
  return false;
}

void AssignSharedReplacing(TextFile& file, std::string_view name) {
  AssignShared(file, name);
  file.OpenHook = SharedReplacingOpenHook;
}

uint16_t SharedReplacingOpenHook(TextFile& file) {
  if (file.Mode != ModeOutput) return SharedOpenHook(file);
  file.CloseHook = SharedCloseHook;
  file.FlushHook = SharedFlushHook;
  file.TransferHook = SharedWriteHook;
  std::string_view name = BoundNameOf(file).substr(0, kFileNameLength);
  return FinishSharedOpen(file, SharedCreateReplacement(name));
}

void CommitSharedReplacements() {
  if (PendingIoError() != 0) return;
  if (CommitRetried() == kNoFile) SetPendingIoError(kDosReported);
}

bool SharedCheckRoom(std::string_view name, uint32_t bytes) {
  if (!PrepareFileName(name)) return true;
  const platform::DosCall call =
      platform::Current().CheckReplacement(CurrentFileNameForDos(), bytes);
  RecordDosCall(call);
  ReportDosError(kOperationWrite);
  return call.ok;
}

void SharedDiscardReplacements() {
  platform::Current().DiscardReplacements();
  ReportCleanupFailures();
}

}  // namespace logtally
