/*
 * Connects a TextFile to the shared file primitives through its hooks. AssignShared installs only
 * the open hook; SharedOpenHook then picks the open call and the transfer hook by Mode and
 * installs the close and flush hooks. Each hook returns 0 or an error number taken from DosResult,
 * so that number has to be fetched before another DOS call replaces it.
 */
#include "sharedfile/shared_driver.h"

#include <cstring>

#include "platform/platform.h"
#include "sharedfile/dos_state.h"
#include "sharedfile/retry_count.h"
#include "sharedfile/shared_io.h"
#include "sharedfile/shared_open.h"

namespace logtally {

namespace {

constexpr uint16_t kSharedBufferSize = 128;

std::string_view NameOf(const TextFile& file) {
  std::string_view name = BoundNameOf(file);
  return name.substr(0, kFileNameLength);
}

// The error number of a failed operation; never 0, so a failure can never
// pass for success.
uint16_t FailureNumber() {
  uint16_t error = DosResult();
  return error != 0 ? error : kDosReported;
}

int OpenForAppend(std::string_view name) {
  if (!FileExists(name)) return SharedCreate(name);
  // Opened for reading as well as writing, because SeekBeforeEofMark reads the last block to find
  // the end-of-file mark.
  int handle = SharedOpen(name, platform::kAccessReadWrite);
  if (handle != kNoFile) SeekBeforeEofMark(handle);
  return handle;
}

}  // namespace

uint16_t FailureNumberExplained() {
  if (SharedRetries() < 1 && DosResult() == kErrorNoAttempt) {
    ReportNoAttemptAllowed();
  }
  return FailureNumber();
}

void AssignShared(TextFile& file, std::string_view name) {
  // Has to come before the fields below are reset, or the handle of the open file would be lost.
  if (file.Mode == ModeInput || file.Mode == ModeOutput) CloseFile(file);
  name = name.substr(0, kFileNameLength);
  file.Handle = kNoHandle;
  file.Mode = ModeClosed;
  file.BufferSize = kSharedBufferSize;
  file.Buffer = file.ownBuffer;
  file.OpenHook = SharedOpenHook;
  std::memset(file.BoundName, 0, sizeof file.BoundName);
  if (!name.empty()) std::memcpy(file.BoundName, name.data(), name.size());
}

uint16_t SharedOpenHook(TextFile& file) {
  file.CloseHook = SharedCloseHook;
  file.FlushHook = SharedFlushHook;
  std::string_view name = NameOf(file);
  int handle = kNoFile;
  if (file.Mode == ModeInput) {
    handle = SharedOpen(name, platform::kAccessRead);
    file.TransferHook = SharedReadHook;
  } else if (file.Mode == ModeOutput) {
    handle = SharedCreate(name);
    file.TransferHook = SharedWriteHook;
  } else {
    handle = OpenForAppend(name);
    // From here on an appended file counts as output, which is what makes SharedCloseHook treat a
    // failed close as an error.
    file.Mode = ModeOutput;
    file.TransferHook = SharedWriteHook;
  }
  return FinishSharedOpen(file, handle);
}

uint16_t FinishSharedOpen(TextFile& file, int handle) {
  file.Handle = handle == kNoFile ? kNoHandle : static_cast<uint16_t>(handle);
  file.BufferPos = 0;
  file.BufferEnd = 0;
  return handle == kNoFile ? FailureNumberExplained() : 0;
}

uint16_t SharedReadHook(TextFile& file) {
  file.BufferPos = 0;
  file.BufferEnd = 0;
  int count = SharedRead(file.Handle, file.Buffer, file.BufferSize);
  if (count < 0) {
    // The rest of the input is unreadable: an error, not a quiet end.
    return FailureNumberExplained();
  }
  // A count of 0 leaves the buffer empty and still returns 0, so the end of the input is told
  // apart from a failed read.
  file.BufferEnd = static_cast<uint16_t>(count);
  return 0;
}

uint16_t SharedWriteHook(TextFile& file) {
  int result = 0;
  if (file.BufferPos > 0) {
    result = SharedWrite(file.Handle, file.Buffer, file.BufferPos);
  }
  // The buffer is emptied even after a failed write, so the same bytes are not written again by a
  // later call.
  file.BufferPos = 0;
  file.BufferEnd = 0;
  // Lost output must end the run with an error, not with success.
  return result == kNoFile ? FailureNumber() : 0;
}

// Does nothing, so text stays in the buffer until SharedWriteHook is called.
uint16_t SharedFlushHook(TextFile&) { return 0; }

// Buffered text is dropped here, not written, so SharedWriteHook must have run before. SharedClose
// does not report its own failure; this hook does so for output and ignores it for input, where no
// data can be lost.
uint16_t SharedCloseHook(TextFile& file) {
  bool writing = file.Mode == ModeOutput;
  int result = SharedClose(file.Handle);
  file.BufferPos = 0;
  file.BufferEnd = 0;
  if (result == kNoFile && writing) {
    // A failed close may have lost buffered data on the way to the disk.
    ReportDosError(kOperationClose);
    return FailureNumber();
  }
  return 0;
}

}  // namespace logtally
