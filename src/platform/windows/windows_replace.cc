#include "platform/windows/windows_replace.h"

#include <cwchar>

#include "platform/cleanup_failures.h"
#include "platform/windows/win32_to_dos.h"
#include "platform/windows/windows_handles.h"
#include "platform/windows/windows_open.h"
#include "platform/windows/windows_text.h"

namespace logtally::platform {

namespace {

// The attributes that a file may be given.
constexpr DWORD kSettableAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The stop handler runs on a thread of its own: the lock keeps it from
// seeing a slot half made, and holds it off while a commit renames.
SRWLOCK tableLock = SRWLOCK_INIT;

WindowsReplacements replacements;

DosCall Fail(uint16_t code) { return {false, code}; }

bool FullPath(const wchar_t* name, wchar_t* out) {
  const DWORD length =
      GetFullPathNameW(name, kReplacementPathCapacity, out, nullptr);
  return length != 0 && length < kReplacementPathCapacity;
}

// What CreateReplacementFile found at the name.
enum class Earlier { kNone, kDiskFile, kInPlace, kRefused };

// Opens the earlier file for writing and deletion, as the commit will need
// them, without emptying it: a viewer that does not share deletion is met
// here, before anything is made. For a disk file, its final path (links
// followed, its own spelling) goes to `target` and its attributes to
// `*attributes`; for none, the full path of the name. kRefused leaves the
// DOS error code in `*error`.
Earlier CheckEarlier(const wchar_t* wide, wchar_t* target,
                     BY_HANDLE_FILE_INFORMATION* info, uint16_t* error) {
  HANDLE file = CreateFileW(wide, GENERIC_WRITE | DELETE, kShareAll, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD failure = GetLastError();
    NoteOpenFailure(wide, failure);
    if (failure == ERROR_FILE_NOT_FOUND && FullPath(wide, target)) {
      return Earlier::kNone;
    }
    // A device (CON, NUL) may refuse deletion access: it is written in
    // place. A disk file that refuses it is held by another process.
    file = CreateFileW(wide, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD second = GetLastError();
    const bool device =
        file != INVALID_HANDLE_VALUE && GetFileType(file) != FILE_TYPE_DISK;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (device) return Earlier::kInPlace;
    *error = OpenFailureCode(file == INVALID_HANDLE_VALUE ? second : failure);
    return Earlier::kRefused;
  }
  Earlier kind = Earlier::kInPlace;
  if (GetFileType(file) == FILE_TYPE_DISK &&
      GetFileInformationByHandle(file, info)) {
    const DWORD length = GetFinalPathNameByHandleW(
        file, target, kReplacementPathCapacity, FILE_NAME_NORMALIZED);
    if (length != 0 && length < kReplacementPathCapacity) {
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
         error == ERROR_PATH_NOT_FOUND;
}

// Makes the new file in the next slot and gives its handle; nullptr with
// the Win32 error in `*error`.
HANDLE MakePending(const wchar_t* target, bool existed,
                   const BY_HANDLE_FILE_INFORMATION& earlier, uint32_t* error) {
  TableHeld held;
  PendingReplacement& slot = replacements.Next();
  const HANDLE file =
      MakeNewFileBeside(target, slot.newPath, kReplacementPathCapacity, error);
  if (file == nullptr) return nullptr;
  std::wcscpy(slot.target, target);
  slot.existed = existed;
  slot.copyInto = existed && earlier.nNumberOfLinks > 1;
  slot.earlierAttributes = earlier.dwFileAttributes & kSettableAttributes;
  slot.earlierCreation = earlier.ftCreationTime;
  slot.keepAlive = KeepAlive(slot.newPath);
  slot.backupPath[0] = L'\0';
  slot.sparePath[0] = L'\0';
  replacements.AddNext();
  return file;
}

}  // namespace

TableHeld::TableHeld() { AcquireSRWLockExclusive(&tableLock); }
TableHeld::~TableHeld() { ReleaseSRWLockExclusive(&tableLock); }

WindowsReplacements& ThePendingReplacements() { return replacements; }

void NoteStays(DWORD error, const wchar_t* path) {
  char narrow[256];
  size_t i = 0;
  for (; path[i] != L'\0' && i + 1 < sizeof narrow; ++i) {
    narrow[i] = path[i] < 128 ? char(path[i]) : '?';
  }
  narrow[i] = '\0';
  NoteCleanupFailure(DosErrorFromWin32(error), narrow);
}

void RemoveOwnFile(const wchar_t* path) {
  if (DeleteFileW(path)) return;
  const DWORD error = GetLastError();
  if (error != ERROR_FILE_NOT_FOUND) NoteStays(error, path);
}

HANDLE KeepAlive(const wchar_t* path) {
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

void LetGo(PendingReplacement& slot) {
  if (slot.keepAlive != INVALID_HANDLE_VALUE) CloseHandle(slot.keepAlive);
  slot.keepAlive = INVALID_HANDLE_VALUE;
}

DosCall CreateReplacementFile(const char* name) {
  wchar_t wide[kWideNameCapacity];
  if (!WideName(name, wide, kWideNameCapacity))
    return Fail(kDosFilenameExceedsRange);
  wchar_t target[kReplacementPathCapacity];
  BY_HANDLE_FILE_INFORMATION info{};
  uint16_t refusal = 0;
  const Earlier earlier = CheckEarlier(wide, target, &info, &refusal);
  if (earlier == Earlier::kRefused) return Fail(refusal);
  if (earlier == Earlier::kInPlace) return CreateOrEmpty(name);
  if (!replacements.MakeRoom() || !CanAdoptFile()) {
    return Fail(kDosTooManyOpenFiles);
  }
  uint32_t error = 0;
  const HANDLE file =
      MakePending(target, earlier == Earlier::kDiskFile, info, &error);
  if (file == nullptr && WritesInPlaceAfter(error)) return CreateOrEmpty(name);
  if (file == nullptr) return Fail(DosErrorFromWin32(error));
  return {true, AdoptFile(file)};
}

void DiscardPendingReplacements() {
  replacements.DiscardAll([](PendingReplacement& slot) {
    LetGo(slot);
    RemoveOwnFile(slot.newPath);
  });
}

void RemovePendingNewFiles() {
  TableHeld held;
  for (PendingReplacement& slot : replacements) {
    if (!slot.pending) continue;
    LetGo(slot);
    DeleteFileW(slot.newPath);
  }
}

}  // namespace logtally::platform
