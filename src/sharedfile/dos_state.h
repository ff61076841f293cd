// State shared by the retrying file primitives: the name of the latest
// name-based operation, the result of the latest DOS call and the error
// reported last, plus the error report itself and the pause after it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace logtally {

// Indexes into OperationNames.
enum DosOperation : int {
  kOperationOpen = 0,
  kOperationCreate = 1,
  kOperationClose = 2,
  kOperationTimes = 3,
  kOperationRead = 4,
  kOperationWrite = 5,
  kOperationRseek = 6,
  kOperationLseek = 7,
  kOperationLock = 8,
  kOperationUnlock = 9,
  // Putting new files in place of the files they replace.
  kOperationRename = 10,
  // Removing a file of the program's own.
  kOperationDelete = 11,
};

inline constexpr int kOperationCount = 12;
extern const char* const OperationNames[kOperationCount];

inline constexpr int kFileNameLength = 64;
inline constexpr uint16_t kDosReported = 0xFFFF;

// The trimmed name of the latest name-based operation.
std::string_view CurrentFileName();
// The same name, zero-terminated, as handed to the platform.
const char* CurrentFileNameForDos();
// The name as file operations use it: its first 64 characters without the
// trailing characters of code 32 or less.
std::string_view TrimmedFileName(std::string_view name);
// Stores TrimmedFileName(name) as CurrentFileName; false when it is empty.
bool PrepareFileName(std::string_view name);

// Result of the latest DOS call: handle, count or low position word on
// success, the DOS error code on failure, 65535 after a report.
uint16_t DosResult();
void SetDosResult(uint16_t value);
uint16_t LastDosError();
// Records the outcome of a platform call in DosResult.
void RecordDosCall(platform::DosCall call);

// Reports the latest DOS call when it failed: one console line naming the
// error, CurrentFileName and the operation, then a pause of 3000 ms.
void ReportDosError(int operation);
// The same report for a failure with `code` on the file `name` that no
// name-based operation prepared (a file of the program's own).
void ReportDosErrorOn(uint16_t code, std::string_view name, int operation);
// Reports a failed open or create as ReportDosError does. When the platform
// knows that the refusal lasts (permissions, a read-only file system), or
// the name is longer than the system takes, a second line says why, no
// pause follows and the result is true: no retry can help.
bool ReportOpenError(int operation);

// The tick count since midnight times 55.
uint32_t ClockMillis();
// Waits until the clock passes start + ms, or until it restarts at midnight,
// so that it never hangs. The console is brought up to date first; the wait
// sleeps between reads.
void PauseMillis(uint32_t ms);

}  // namespace logtally
