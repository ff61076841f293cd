#include "platform/windows/windows_replace.h"

#include <cstring>
#include <cwchar>

#include "platform/cleanup_failures.h"
#include "platform/system_platform.h"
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

// Appends `wide` to `out` (of `capacity` bytes, `*length` used, room kept
// for a terminating zero), other characters than ASCII as "?".
void AppendAscii(const wchar_t* wide, char* out, size_t* length,
                 size_t capacity) {
  for (; *wide != L'\0' && *length + 1 < capacity; ++wide) {
    out[(*length)++] = *wide < 128 ? char(*wide) : '?';
  }
}

// `path` without the prefix of a final path: "\\?\C:\..." as "C:\...",
// "\\?\UNC\server\..." as "\\server\...".
const wchar_t* WithoutFinalPrefix(const wchar_t* path, wchar_t* out) {
  if (std::wcsncmp(path, L"\\\\?\\UNC\\", 8) == 0) {
    out[0] = L'\\';
    std::wcscpy(out + 1, path + 7);
    return out;
  }
  return std::wcsncmp(path, L"\\\\?\\", 4) == 0 ? path + 4 : path;
}

// The length of the directory part of `path`, up to its last separator.
size_t DirectoryPart(const char* path) {
  size_t length = 0;
  for (size_t i = 0; path[i] != '\0'; ++i) {
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') length = i + 1;
  }
  return length;
}

// Fills in the names that the slot's reports show (PendingReplacement).
void ChooseShownNames(PendingReplacement& slot, const char* name,
                      const wchar_t* wide) {
  const size_t nameLength = std::strlen(name) < kShownNameCapacity
                                ? std::strlen(name)
                                : kShownNameCapacity - 1;
  std::memcpy(slot.givenName, name, nameLength);
  slot.givenName[nameLength] = '\0';
  wchar_t full[kReplacementPathCapacity];
  wchar_t stripped[kReplacementPathCapacity];
  const wchar_t* target = WithoutFinalPrefix(slot.target, stripped);
  const wchar_t* targetSlash = std::wcsrchr(target, L'\\');
  const wchar_t* fullSlash =
      FullPath(wide, full) ? std::wcsrchr(full, L'\\') : nullptr;
  const bool configuredLeadsThere =
      targetSlash != nullptr && fullSlash != nullptr &&
      CompareStringOrdinal(full, int(fullSlash - full), target,
                           int(targetSlash - target), TRUE) == CSTR_EQUAL;
  size_t length = 0;
  if (configuredLeadsThere) {
    length = DirectoryPart(slot.givenName);
    std::memcpy(slot.shownDirectory, slot.givenName, length);
  } else if (targetSlash != nullptr) {
    wchar_t directory[kReplacementPathCapacity];
    std::wmemcpy(directory, target, size_t(targetSlash - target) + 1);
    directory[targetSlash - target + 1] = L'\0';
    AppendAscii(directory, slot.shownDirectory, &length, kShownNameCapacity);
  }
  slot.shownDirectory[length] = '\0';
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
                   const BY_HANDLE_FILE_INFORMATION& earlier, const char* name,
                   const wchar_t* wide, uint32_t* error) {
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
  ChooseShownNames(slot, name, wide);
  replacements.AddNext();
  return file;
}

}  // namespace

TableHeld::TableHeld() { AcquireSRWLockExclusive(&tableLock); }
TableHeld::~TableHeld() { ReleaseSRWLockExclusive(&tableLock); }

WindowsReplacements& ThePendingReplacements() { return replacements; }

void NoteStays(DWORD error, const PendingReplacement& slot,
               const wchar_t* path) {
  char shown[kShownNameCapacity];
  size_t length = std::strlen(slot.shownDirectory);
  std::memcpy(shown, slot.shownDirectory, length);
  const wchar_t* slash = std::wcsrchr(path, L'\\');
  AppendAscii(slash == nullptr ? path : slash + 1, shown, &length,
              sizeof shown);
  shown[length] = '\0';
  NoteCleanupFailure(DosErrorFromWin32(error), shown);
}

DWORD DeleteName(const wchar_t* path) {
  if (DeleteFileW(path)) return 0;
  const DWORD error = GetLastError();
  if (error != ERROR_ACCESS_DENIED) return error;
  const HANDLE file =
      CreateFileW(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                  kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return error;
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic{};  // times of 0 stay as they are
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  FILE_DISPOSITION_INFO disposition{TRUE};
  const bool readOnly = GetFileInformationByHandle(file, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  basic.FileAttributes = info.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY;
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  const bool deleted =
      readOnly &&
      SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) &&
      SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                 sizeof disposition);
  if (readOnly && info.nNumberOfLinks > 1) {
    basic.FileAttributes = info.dwFileAttributes;
    SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
  }
  CloseHandle(file);
  return deleted ? 0 : error;
}

void RemoveOwnFile(const PendingReplacement& slot, const wchar_t* path) {
  const DWORD error = DeleteName(path);
  if (error != 0 && error != ERROR_FILE_NOT_FOUND) {
    NoteStays(error, slot, path);
  }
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
  const HANDLE file = MakePending(target, earlier == Earlier::kDiskFile, info,
                                  name, wide, &error);
  if (file == nullptr && WritesInPlaceAfter(error)) return CreateOrEmpty(name);
  if (file == nullptr) return Fail(DosErrorFromWin32(error));
  return {true, AdoptFile(file)};
}

DosCall CheckReplacementFile(const char* name, uint32_t bytes) {
  wchar_t wide[kWideNameCapacity];
  if (!WideName(name, wide, kWideNameCapacity)) return Fail(kDosPathNotFound);
  wchar_t target[kReplacementPathCapacity];
  BY_HANDLE_FILE_INFORMATION info{};
  uint16_t refusal = 0;
  const Earlier earlier = CheckEarlier(wide, target, &info, &refusal);
  // Another process's hold (no lasting reason noted) is waited out by a
  // run; a check does not meet it.
  const bool held = refusal == kDosAccessDenied && NotedRefusal().empty();
  if (earlier == Earlier::kRefused)
    return held ? DosCall{true, 0} : Fail(refusal);
  if (earlier == Earlier::kInPlace) return {true, 0};
  wchar_t directory[kReplacementPathCapacity];
  wchar_t volume[kReplacementPathCapacity];
  DWORD flags = 0;
  if (earlier == Earlier::kNone &&
      DirectoryWithSlash(target, directory, kReplacementPathCapacity) &&
      GetVolumePathNameW(directory, volume, kReplacementPathCapacity) &&
      GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags,
                            nullptr, 0) &&
      (flags & FILE_READ_ONLY_VOLUME) != 0) {
    NoteOpenFailure(wide, ERROR_WRITE_PROTECT);
    return Fail(OpenFailureCode(ERROR_WRITE_PROTECT));
  }
  ULARGE_INTEGER available{};
  if (bytes != 0 &&
      DirectoryWithSlash(target, directory, kReplacementPathCapacity) &&
      GetDiskFreeSpaceExW(directory, &available, nullptr, nullptr) &&
      available.QuadPart < bytes) {
    return Fail(kDosDiskFull);
  }
  return {true, 0};
}

void DiscardPendingReplacements() {
  replacements.DiscardAll([](PendingReplacement& slot) {
    LetGo(slot);
    RemoveOwnFile(slot, slot.newPath);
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
