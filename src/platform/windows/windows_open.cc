#include "platform/windows/windows_open.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/system_platform.h"
#include "platform/windows/win32_to_dos.h"
#include "platform/windows/windows_handles.h"
#include "platform/windows/windows_text.h"

namespace logtally::platform {

namespace {

constexpr uint8_t kAccessCodeBits = 0x07;
constexpr uint8_t kAccessWrite = 1;
constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The DOS attribute bits that an entry must find in the search mask.
constexpr DWORD kSearchedAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;

DosCall Fail(uint16_t code) { return {false, code}; }

// Opens `name` shared with everyone; returns the handle, or
// INVALID_HANDLE_VALUE with the DOS error code in `*error`.
HANDLE OpenShared(const char* name, DWORD access, DWORD disposition,
                  uint16_t* error) {
  wchar_t wide[kWideNameCapacity];
  if (!WideName(name, wide, kWideNameCapacity)) {
    *error = kDosFilenameExceedsRange;
    return INVALID_HANDLE_VALUE;
  }
  if (!CanAdoptFile()) {
    *error = kDosTooManyOpenFiles;
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE file = CreateFileW(wide, access, kShareAll, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) return file;
  const DWORD failure = GetLastError();
  NoteOpenFailure(wide, failure);
  *error = OpenFailureCode(failure);
  return file;
}

// Access denied on a directory is refused as a lock is, as on POSIX; on a
// file it is its permissions or its read-only attribute.
std::string_view AccessDeniedNote(const wchar_t* name) {
  const DWORD attributes = GetFileAttributesW(name);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return "the permissions of the file or its folder refuse it";
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "";
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    return "the file is read-only (its read-only attribute is set)";
  }
  return "the file's permissions refuse it";
}

// The volume and file number of an existing entry (a directory too).
bool Identity(const wchar_t* name, BY_HANDLE_FILE_INFORMATION* info) {
  const HANDLE file = CreateFileW(name, 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, info) != 0;
  CloseHandle(file);
  return known;
}

bool SamePlace(const wchar_t* a, const wchar_t* b) {
  wchar_t fullA[kWideNameCapacity];
  wchar_t fullB[kWideNameCapacity];
  const DWORD lengthA = GetFullPathNameW(a, kWideNameCapacity, fullA, nullptr);
  const DWORD lengthB = GetFullPathNameW(b, kWideNameCapacity, fullB, nullptr);
  if (lengthA == 0 || lengthA >= kWideNameCapacity || lengthB == 0 ||
      lengthB >= kWideNameCapacity) {
    return false;
  }
  return CompareStringOrdinal(fullA, int(lengthA), fullB, int(lengthB), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace

void NoteOpenFailure(const wchar_t* name, uint32_t error) {
  ForgetRefusal();
  if (error == ERROR_WRITE_PROTECT) NoteRefusal("the disk is write-protected");
  if (error == ERROR_ACCESS_DENIED) NoteRefusal(AccessDeniedNote(name));
}

uint16_t OpenFailureCode(uint32_t win32Error) {
  return win32Error == ERROR_INVALID_HANDLE ? kDosAccessDenied
                                            : DosErrorFromWin32(win32Error);
}

DosCall OpenExisting(const char* name, uint8_t mode) {
  const uint8_t access = mode & kAccessCodeBits;
  DWORD rights = GENERIC_READ;
  if (access == kAccessWrite) rights = GENERIC_WRITE;
  if (access == kAccessReadWrite) rights = GENERIC_READ | GENERIC_WRITE;
  if (access > kAccessReadWrite) return Fail(kDosInvalidAccessCode);

  uint16_t error = 0;
  const HANDLE file = OpenShared(name, rights, OPEN_EXISTING, &error);
  if (file == INVALID_HANDLE_VALUE) return Fail(error);
  // Only disk files are read: a device or a pipe could make a read wait
  // for ever, or never end.
  if (access == kAccessRead && GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return Fail(kDosAccessDenied);
  }
  return {true, AdoptFile(file)};
}

DosCall CreateOrEmpty(const char* name) {
  // Opened without truncation, and emptied once open: a file that another
  // process keeps from being written refuses the open and is not touched,
  // and an existing hidden file is emptied as DOS does.
  uint16_t error = 0;
  HANDLE file =
      OpenShared(name, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, &error);
  // The console's output refuses to be opened for reading too.
  if (file == INVALID_HANDLE_VALUE && error == kDosInvalidParameter) {
    file = OpenShared(name, GENERIC_WRITE, OPEN_EXISTING, &error);
  }
  if (file == INVALID_HANDLE_VALUE) return Fail(error);
  // A device (NUL, CON) has no end to set.
  if (GetFileType(file) == FILE_TYPE_DISK && !SetEndOfFile(file)) {
    error = DosErrorFromWin32(GetLastError());
    CloseHandle(file);
    return Fail(error);
  }
  return {true, AdoptFile(file)};
}

bool FindEntry(const char* name, uint8_t attributeMask) {
  wchar_t wide[kWideNameCapacity];
  if (!WideName(name, wide, kWideNameCapacity)) return false;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(wide, &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  do {
    const DWORD wanted = entry.dwFileAttributes & kSearchedAttributes;
    found = (wanted & ~DWORD{attributeMask}) == 0;
  } while (!found && FindNextFileW(search, &entry));
  FindClose(search);
  return found;
}

bool SameEntry(const char* a, const char* b) {
  wchar_t wideA[kWideNameCapacity];
  wchar_t wideB[kWideNameCapacity];
  if (!WideName(a, wideA, kWideNameCapacity) ||
      !WideName(b, wideB, kWideNameCapacity)) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION infoA;
  BY_HANDLE_FILE_INFORMATION infoB;
  const bool existsA = Identity(wideA, &infoA);
  const bool existsB = Identity(wideB, &infoB);
  if (!existsA && !existsB) return SamePlace(wideA, wideB);
  return existsA && existsB &&
         infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
         infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
         infoA.nFileIndexLow == infoB.nFileIndexLow;
}

}  // namespace logtally::platform
