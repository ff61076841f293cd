#include "sharedfile/shared_replacing.h"

#include "sharedfile/dos_state.h"
#include "sharedfile/shared_driver.h"
#include "sharedfile/shared_primitives.h"

namespace logtally {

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
  if (SharedCommitReplacements() == kNoFile) SetPendingIoError(kDosReported);
}

}  // namespace logtally
