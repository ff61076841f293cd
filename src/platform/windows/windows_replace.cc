#include "platform/windows/windows_replace.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cwchar>

#include "platform/windows/win32_to_dos.h"
#include "platform/windows/windows_handles.h"
#include "platform/windows/windows_new_file.h"
#include "platform/windows/windows_open.h"
#include "platform/windows/windows_refusal.h"
#include "platform/windows/windows_text.h"

namespace logtally::platform {

namespace {

constexpr int kPendingSlots = 4;  // the run replaces two bulletins
constexpr int kCommitAttempts = 10;
constexpr uint32_t kCommitNapMs = 300;
constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The attributes that a file may be given.
constexpr DWORD kSettableAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

struct PendingReplacement {
  bool pending;  // newPath names a file of ours
  bool existed;  // target existed when the new file was made
  DWORD earlierAttributes;
  wchar_t newPath[kReplacementPathCapacity];
  wchar_t target[kReplacementPathCapacity];
};

// Slots [0, pendingCount) in the order they were made; a committed or
// discarded one is no longer pending. The lock keeps the stop handler's
// thread from seeing a slot half made.
PendingReplacement pendingReplacements[kPendingSlots];
int pendingCount = 0;
SRWLOCK tableLock = SRWLOCK_INIT;

class TableHeld {
 public:
  TableHeld() { AcquireSRWLockExclusive(&tableLock); }
  ~TableHeld() { ReleaseSRWLockExclusive(&tableLock); }
  TableHeld(const TableHeld&) = delete;
  TableHeld& operator=(const TableHeld&) = delete;
};

DosCall Fail(uint16_t code) { return {false, code}; }

// Drops the slots that are no longer pending, keeping the order.
void Compact() {
  TableHeld held;
  int kept = 0;
  for (int i = 0; i < pendingCount; ++i) {
    if (!pendingReplacements[i].pending) continue;
    if (kept != i) pendingReplacements[kept] = pendingReplacements[i];
    pendingReplacements[i].pending = false;
    pendingReplacements[kept].pending = true;
    ++kept;
  }
  pendingCount = kept;
}

bool FullPath(const wchar_t* name, wchar_t* out) {
  const DWORD length =
      GetFullPathNameW(name, kReplacementPathCapacity, out, nullptr);
  return length != 0 && length < kReplacementPathCapacity;
}

// What CreateReplacementFile found at the name.
enum class Earlier { kNone, kDiskFile, kInPlace, kRefused };

// Opens the earlier file for writing, as a create would, without emptying
// it. For a disk file, its final path (links followed, its own spelling)
// goes to `target` and its attributes to `*attributes`; for none, the full
// path of the name. kRefused leaves the DOS error code in `*error`.
Earlier CheckEarlier(const wchar_t* wide, wchar_t* target, DWORD* attributes,
                     uint16_t* error) {
  const HANDLE file =
      CreateFileW(wide, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD failure = GetLastError();
    NoteOpenFailure(wide, failure);
    if (failure == ERROR_FILE_NOT_FOUND && FullPath(wide, target)) {
      return Earlier::kNone;
    }
    *error = DosErrorFromWin32(failure);
    return Earlier::kRefused;
  }
  Earlier kind = Earlier::kInPlace;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) == FILE_TYPE_DISK &&
      GetFileInformationByHandle(file, &info)) {
    const DWORD length = GetFinalPathNameByHandleW(
        file, target, kReplacementPathCapacity, FILE_NAME_NORMALIZED);
    if (length != 0 && length < kReplacementPathCapacity) {
      *attributes = info.dwFileAttributes & kSettableAttributes;
      kind = Earlier::kDiskFile;
    }
  }
  CloseHandle(file);
  return kind;
}

// The failures to make a file beside the target after which the target is
// written in place (the directory refuses new files, say).
bool WritesInPlaceAfter(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ||
         error == ERROR_PATH_NOT_FOUND || error == ERROR_FILENAME_EXCED_RANGE;
}

// Makes the new file in the next slot and gives its handle; nullptr with
// the Win32 error in `*error`.
HANDLE MakePending(const wchar_t* target, bool existed, DWORD attributes,
                   uint32_t* error) {
  TableHeld held;
  PendingReplacement& slot = pendingReplacements[pendingCount];
  const HANDLE file =
      MakeNewFileBeside(target, slot.newPath, kReplacementPathCapacity, error);
  if (file == nullptr) return nullptr;
  std::wcscpy(slot.target, target);
  slot.existed = existed;
  slot.earlierAttributes = attributes;
  slot.pending = true;
  ++pendingCount;
  return file;
}

// Writes the new file's bytes through to the disk before it is put in
// place: a crash afterwards must not find an empty bulletin.
DWORD FlushNewFile(const PendingReplacement& slot) {
  const HANDLE file = CreateFileW(slot.newPath, GENERIC_WRITE, kShareAll,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  const DWORD error = FlushFileBuffers(file) ? 0 : GetLastError();
  CloseHandle(file);
  return error;
}

// One attempt at putting the new file in place; 0 or the Win32 error.
// MoveFileExW rather than ReplaceFileW: wine's ReplaceFileW leaves a
// temporary file behind each time it fails.
DWORD PutInPlace(const PendingReplacement& slot) {
  if (MoveFileExW(slot.newPath, slot.target,
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return GetLastError();
}

// The failures that another process holding the target gives.
bool HeldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION;
}

uint16_t Commit(PendingReplacement& slot, void (*nap)(uint32_t)) {
  DWORD error = FlushNewFile(slot);
  if (error != 0) return DosErrorFromWin32(error);
  // The earlier file's attributes go with the new one, so that the name
  // never shows other attributes.
  if (slot.existed && slot.earlierAttributes != 0 &&
      !SetFileAttributesW(slot.newPath, slot.earlierAttributes)) {
    return DosErrorFromWin32(GetLastError());
  }
  for (int attempt = 1;; ++attempt) {
    error = PutInPlace(slot);
    if (error == 0 || !HeldByAnother(error) || attempt == kCommitAttempts) {
      break;
    }
    nap(kCommitNapMs);
  }
  if (error != 0) return DosErrorFromWin32(error);
  TableHeld held;
  slot.pending = false;
  return 0;
}

}  // namespace

DosCall CreateReplacementFile(const char* name) {
  wchar_t wide[kWideNameCapacity];
  if (!WideName(name, wide, kWideNameCapacity)) return Fail(kDosPathNotFound);
  wchar_t target[kReplacementPathCapacity];
  DWORD attributes = 0;
  uint16_t refusal = 0;
  const Earlier earlier = CheckEarlier(wide, target, &attributes, &refusal);
  if (earlier == Earlier::kRefused) return Fail(refusal);
  if (earlier == Earlier::kInPlace) return CreateOrEmpty(name);
  if (pendingCount == kPendingSlots) Compact();
  if (pendingCount == kPendingSlots || !CanAdoptFile()) {
    return Fail(kDosTooManyOpenFiles);
  }
  uint32_t error = 0;
  const HANDLE file =
      MakePending(target, earlier == Earlier::kDiskFile, attributes, &error);
  if (file == nullptr && WritesInPlaceAfter(error)) return CreateOrEmpty(name);
  if (file == nullptr) return Fail(DosErrorFromWin32(error));
  return {true, AdoptFile(file)};
}

DosCall CommitPendingReplacements(void (*napBetweenAttempts)(uint32_t ms)) {
  for (int i = 0; i < pendingCount; ++i) {
    if (!pendingReplacements[i].pending) continue;
    const uint16_t error = Commit(pendingReplacements[i], napBetweenAttempts);
    if (error != 0) return Fail(error);
  }
  TableHeld held;
  pendingCount = 0;
  return {true, 0};
}

void DiscardPendingReplacements() {
  TableHeld held;
  for (int i = 0; i < pendingCount; ++i) {
    PendingReplacement& slot = pendingReplacements[i];
    if (slot.pending) DeleteFileW(slot.newPath);
    slot.pending = false;
  }
  pendingCount = 0;
}

void RemovePendingNewFiles() {
  TableHeld held;
  for (int i = 0; i < pendingCount; ++i) {
    if (pendingReplacements[i].pending) {
      DeleteFileW(pendingReplacements[i].newPath);
    }
  }
}

}  // namespace logtally::platform
