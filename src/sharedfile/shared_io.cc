#include "sharedfile/shared_io.h"

#include "base/dos_text.h"
#include "base/run_record.h"
#include "platform/platform.h"
#include "sharedfile/dos_state.h"
#include "sharedfile/retry_count.h"
#include "sharedfile/shared_open.h"

namespace logtally {

namespace {

constexpr int32_t kBlockSize = 128;

// Where the last seek left the file.
struct SeekRecord {
  int32_t seekPosition = 0;
};
RunRecord<SeekRecord> seek;

platform::Platform& System() { return platform::Current(); }

uint16_t Handle16(int handle) { return static_cast<uint16_t>(handle); }

// One reported seek; true when it succeeded.
bool SeekAndReport(int handle, int32_t offset, uint8_t method) {
  platform::DosCall call =
      System().Seek(Handle16(handle), offset, method, &seek->seekPosition);
  RecordDosCall(call);
  ReportDosError(kOperationLseek);
  return call.ok;
}

}  // namespace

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

void SharedSeek(int handle, int32_t offset, uint8_t method) {
  SeekAndReport(handle, offset, method);
}

int32_t SeekPosition() { return seek->seekPosition; }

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

}  // namespace logtally
