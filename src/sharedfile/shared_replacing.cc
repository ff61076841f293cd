#include "sharedfile/shared_replacing.h"

#include "platform/cleanup_failures.h"
#include "platform/platform.h"
#include "sharedfile/dos_state.h"
#include "sharedfile/retry_count.h"
#include "sharedfile/shared_driver.h"
#include "sharedfile/shared_open.h"

namespace logtally {

namespace {

// Reports, one line each, the files of the program's own that the platform
// could not remove.
void ReportCleanupFailures() {
  uint16_t code = 0;
  char path[256];
  while (platform::TakeCleanupFailure(&code, path, sizeof path)) {
    ReportDosErrorOn(code, path, kOperationDelete);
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
  ReportCleanupFailures();
  return call.ok ? 0 : kNoFile;
}

}  // namespace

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
