#include "sharedfile/shared_primitives.h"

#include "base/dos_text.h"
#include "platform/cleanup_failures.h"
#include "platform/platform.h"
#include "sharedfile/dos_state.h"
#include "sharedfile/retry_count.h"
#include "sharedfile/root_refusal.h"

namespace logtally {

namespace {

constexpr uint8_t kAttributeMaskAll = 0x3F;
constexpr uint16_t kNormalFile = 0;
constexpr int32_t kBlockSize = 128;

int32_t seekPosition = 0;

platform::Platform& System() { return platform::Current(); }

uint16_t Handle16(int handle) { return static_cast<uint16_t>(handle); }

uint8_t OpenModeByte(uint8_t access) {
  return System().DosMajorVersion() >= 3
             ? static_cast<uint8_t>(access | platform::kShareDenyNone)
             : access;
}

}  // namespace

int SharedOpen(std::string_view name, uint8_t access) {
  int16_t attempts = SharedRetries();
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
    if (call.value == platform::kDosFileNotFound) return kNoFile;
    if (ReportOpenError(kOperationOpen)) return kNoFile;
    if (LastDosError() == platform::kDosPathNotFound) return kNoFile;
  }
  return kNoFile;
}

namespace {

enum class CreateKind { kInPlace, kReplacement };

platform::DosCall CreateOnce(CreateKind kind) {
  if (kind == CreateKind::kReplacement) {
    return System().CreateReplacement(CurrentFileNameForDos());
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
    if (LastDosError() != platform::kDosAccessDenied) break;
  }
  return kNoFile;
}

}  // namespace

int SharedCreate(std::string_view name) {
  return CreateRetried(name, CreateKind::kInPlace);
}

int SharedCreateReplacement(std::string_view name) {
  return CreateRetried(name, CreateKind::kReplacement);
}

// A commit that fails leaves every earlier file in place, so one that met
// another process's hold (access denied) is tried again, as a create is.
int SharedCommitReplacements() {
  int attempts = SharedRetries() > 1 ? SharedRetries() : 1;
  platform::DosCall call{};
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    call = System().CommitReplacements();
    RecordDosCall(call);
    ReportDosError(kOperationRename);
    if (call.ok || LastDosError() != platform::kDosAccessDenied) break;
  }
  ReportCleanupFailures();
  return call.ok ? 0 : kNoFile;
}

void SharedDiscardReplacements() {
  System().DiscardReplacements();
  ReportCleanupFailures();
}

void ReportCleanupFailures() {
  uint16_t code = 0;
  char path[256];
  while (platform::TakeCleanupFailure(&code, path, sizeof path)) {
    ReportDosErrorOn(code, path, kOperationDelete);
  }
}

int SharedRead(int handle, uint8_t* buffer, uint16_t count) {
  int16_t attempts = SharedRetries();
  SetDosResult(kErrorNoAttempt);
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    platform::DosCall call = System().Read(Handle16(handle), buffer, count);
    RecordDosCall(call);
    if (call.ok) return call.value;
    ReportDosError(kOperationRead);
    if (LastDosError() != platform::kDosAccessDenied) break;
  }
  return kNoFile;
}

int SharedWrite(int handle, const uint8_t* buffer, uint16_t count) {
  platform::DosCall call = System().Write(Handle16(handle), buffer, count);
  RecordDosCall(call);
  ReportDosError(kOperationWrite);
  return call.ok ? 0 : kNoFile;
}

namespace {

// One reported seek; true when it succeeded.
bool SeekAndReport(int handle, int32_t offset, uint8_t method) {
  platform::DosCall call =
      System().Seek(Handle16(handle), offset, method, &seekPosition);
  RecordDosCall(call);
  ReportDosError(kOperationLseek);
  return call.ok;
}

}  // namespace

void SharedSeek(int handle, int32_t offset, uint8_t method) {
  SeekAndReport(handle, offset, method);
}

int32_t SeekPosition() { return seekPosition; }

void SeekBeforeEofMark(int handle) {
  // After a failed seek the positions mean nothing: the file is left where
  // the failed seek put it.
  if (!SeekAndReport(handle, 0, platform::kSeekFromEnd)) return;
  int32_t size = SeekPosition();
  if (size == 0) return;
  int32_t blockStart = (size - 1) / kBlockSize * kBlockSize;
  if (!SeekAndReport(handle, blockStart, platform::kSeekFromStart)) return;
  uint8_t block[kBlockSize];
  int count = SharedRead(handle, block, kBlockSize);
  // After a failed read nothing is known of the block, so appending starts
  // at the end and no byte of the file is overwritten.
  int32_t position = size;
  if (count >= 0) {
    int index = 0;
    while (index < count && block[index] != kEndOfFileMark) ++index;
    position = blockStart + index;
  }
  SharedSeek(handle, position, platform::kSeekFromStart);
}

int SharedClose(int handle) {
  platform::DosCall call = System().Close(Handle16(handle));
  RecordDosCall(call);
  return call.ok ? 0 : kNoFile;
}

bool FileExists(std::string_view name) {
  if (!PrepareFileName(name)) return false;
  RefuseIfUnsafeForRoot();
  return System().FindFirst(CurrentFileNameForDos(), kAttributeMaskAll);
}

}  // namespace logtally
