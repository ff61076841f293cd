#include "platform/windows/windows_commit.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h.
#include <aclapi.h>

#include <cstring>
#include <cwchar>

#include "platform/commit_outcome.h"
#include "platform/windows/win32_to_dos.h"
#include "platform/windows/windows_commit_lock.h"
#include "platform/windows/windows_new_file.h"
#include "platform/windows/windows_replace.h"

namespace logtally::platform {

namespace {

DosCall Fail(uint16_t code) { return {false, code}; }

// The name given for the replacement that failed the latest commit.
char failedName[kShownNameCapacity];

// Fails the commit with `error` (a Win32 one), on the replacement `slot`.
DWORD Blame(const PendingReplacement& slot, DWORD error) {
  if (error != 0) std::strcpy(failedName, slot.givenName);
  return error;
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

// The new file ready to go in place: its bytes on disk and the earlier
// file's attributes on it, so that the name never shows other attributes.
// The earlier file's creation time, and its access list and owner where the
// process may set them, go to the new one, as ReplaceFileW keeps them.
void KeepEarlierIdentity(const PendingReplacement& slot) {
  const HANDLE file =
      CreateFileW(slot.newPath, FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    SetFileTime(file, &slot.earlierCreation, nullptr, nullptr);
    CloseHandle(file);
  }
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PSID owner = nullptr;
  PACL access = nullptr;
  wchar_t target[kReplacementPathCapacity];
  wchar_t newPath[kReplacementPathCapacity];
  std::wcscpy(target, slot.target);
  std::wcscpy(newPath, slot.newPath);
  if (GetNamedSecurityInfoW(
          target, SE_FILE_OBJECT,
          OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
          nullptr, &access, nullptr, &descriptor) != ERROR_SUCCESS) {
    return;
  }
  SetNamedSecurityInfoW(newPath, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                        nullptr, nullptr, access, nullptr);
  SetNamedSecurityInfoW(newPath, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                        owner, nullptr, nullptr, nullptr);
  LocalFree(descriptor);
}

// The earlier file's attributes but read-only, which the new file gets only
// once it is in place and its other names are gone (Finish).
DWORD AttributesBeforeCommit(const PendingReplacement& slot) {
  return slot.earlierAttributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
}

DWORD Prepare(const PendingReplacement& slot) {
  const DWORD error = FlushNewFile(slot);
  if (error != 0) return error;
  if (slot.existed) KeepEarlierIdentity(slot);
  if (slot.existed && AttributesBeforeCommit(slot) != 0 &&
      !SetFileAttributesW(slot.newPath, AttributesBeforeCommit(slot))) {
    return GetLastError();
  }
  return 0;
}

// The target may be deleted now: no viewer denies it.
DWORD MayDelete(const PendingReplacement& slot) {
  if (!slot.existed) return 0;
  const HANDLE file = CreateFileW(slot.target, DELETE, kShareAll, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(file);
  return 0;
}

// What PutAllInPlaceOrNone does with a slot here; each step gives 0 or the
// system's error.
DWORD PutOneInPlace(PendingReplacement& slot);
DWORD CopyOneInto(PendingReplacement& slot);

struct WindowsSteps {
  static DWORD PutInPlace(PendingReplacement& slot) {
    return Blame(slot, PutOneInPlace(slot));
  }
  static DWORD CopyInto(PendingReplacement& slot) {
    return Blame(slot, CopyOneInto(slot));
  }
  static void Undo(PendingReplacement& slot, DWORD error);
  static void Finish(PendingReplacement& slot);
};

// Gives `existing` another name beside `target`, or leaves `out` empty
// where the file system has no hard links. 0 or the Win32 error.
DWORD ExtraName(const wchar_t* existing, const wchar_t* target, wchar_t* out) {
  const DWORD error =
      LinkBeside(existing, target, out, kReplacementPathCapacity);
  if (error == 0) return 0;
  out[0] = L'\0';
  const bool noLinksHere =
      error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
      error == ERROR_NOT_SAME_DEVICE || error == ERROR_TOO_MANY_LINKS;
  return noLinksHere ? 0 : error;
}

void DropExtraNames(PendingReplacement& slot) {
  if (slot.backupPath[0] != L'\0') RemoveOwnFile(slot, slot.backupPath);
  if (slot.sparePath[0] != L'\0') RemoveOwnFile(slot, slot.sparePath);
  slot.backupPath[0] = L'\0';
  slot.sparePath[0] = L'\0';
}

// Puts one new file in place, keeping names to undo it by. 0 or the error.
// MoveFileExW rather than ReplaceFileW: wine's ReplaceFileW leaves a
// temporary file behind each time it fails.
DWORD PutOneInPlace(PendingReplacement& slot) {
  DWORD error = 0;
  if (slot.existed)
    error = ExtraName(slot.target, slot.target, slot.backupPath);
  if (error == 0) error = ExtraName(slot.newPath, slot.target, slot.sparePath);
  if (error == 0) {
    LetGo(slot);
    if (!MoveFileExW(slot.newPath, slot.target,
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error = GetLastError();
    }
  }
  if (error == 0) return 0;
  // The spare name is the new file's: it can go only while no handle of
  // ours keeps the file from deletion. No other run's clean-up takes the
  // new file meanwhile, for this run holds the directory's commit lock.
  LetGo(slot);
  DropExtraNames(slot);
  slot.keepAlive = KeepAlive(slot.newPath);
  return error;
}

// Writes the new file's bytes over the target's, which keeps the target's
// hard links, and flushes them. 0 or the Win32 error.
DWORD CopyOneInto(PendingReplacement& slot) {
  const HANDLE from = CreateFileW(slot.newPath, GENERIC_READ, kShareAll,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (from == INVALID_HANDLE_VALUE) return GetLastError();
  const HANDLE to = CreateFileW(slot.target, GENERIC_WRITE, kShareAll, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  if (to == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    CloseHandle(from);
    return error;
  }
  DWORD error = 0;
  char buffer[4096];
  for (DWORD got = 0; error == 0;) {
    if (!ReadFile(from, buffer, sizeof buffer, &got, nullptr)) {
      error = GetLastError();
    } else if (got == 0) {
      break;
    } else {
      DWORD put = 0;
      if (!WriteFile(to, buffer, got, &put, nullptr)) error = GetLastError();
      if (error == 0 && put != got) error = ERROR_DISK_FULL;
    }
  }
  if (error == 0 && !SetEndOfFile(to)) error = GetLastError();
  if (error == 0 && !FlushFileBuffers(to)) error = GetLastError();
  CloseHandle(to);
  CloseHandle(from);
  return error;
}

// Puts the earlier file back under the target's name and keeps the new
// file under a name of its own, as before PutInPlace.
void WindowsSteps::Undo(PendingReplacement& slot, DWORD error) {
  if (slot.backupPath[0] != L'\0') {
    MoveFileExW(slot.backupPath, slot.target,
                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    slot.backupPath[0] = L'\0';
  } else if (!slot.existed) {
    DeleteFileW(slot.target);
  }
  if (slot.sparePath[0] == L'\0') {
    ThePendingReplacements().Lose(DosErrorFromWin32(error));
    return;
  }
  std::wcscpy(slot.newPath, slot.sparePath);
  slot.sparePath[0] = L'\0';
  slot.keepAlive = KeepAlive(slot.newPath);
}

void WindowsSteps::Finish(PendingReplacement& slot) {
  DropExtraNames(slot);
  if (slot.copyInto) {
    LetGo(slot);
    RemoveOwnFile(slot, slot.newPath);
  } else if (slot.existed &&
             (slot.earlierAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetFileAttributesW(slot.target, slot.earlierAttributes);
  }
  slot.pending = false;
}

// Every new file in place, or none, after every target was found free to
// be deleted. Called with the table held, so that a console event waits
// until all is settled.
uint16_t RenameAllOrNone() {
  DWORD error = 0;
  for (const PendingReplacement& slot : ThePendingReplacements()) {
    if (slot.pending && error == 0) error = Blame(slot, MayDelete(slot));
  }
  WindowsSteps steps;
  if (error == 0) error = ThePendingReplacements().PutAllInPlaceOrNone(steps);
  return error == 0 ? 0 : DosErrorFromWin32(error);
}
}  // namespace

std::string_view FailedReplacementName() { return failedName; }

DosCall CommitPendingReplacements() {
  if (ThePendingReplacements().Lost() != 0)
    return Fail(ThePendingReplacements().Lost());
  failedName[0] = '\0';
  for (const PendingReplacement& slot : ThePendingReplacements()) {
    if (!slot.pending) continue;
    const DWORD error = Blame(slot, Prepare(slot));
    if (error != 0) return Fail(DosErrorFromWin32(error));
  }
  TableHeld held;
  const DWORD lockError = TakeCommitLocks();
  if (lockError != 0) return Fail(DosErrorFromWin32(lockError));
  const uint16_t error = RenameAllOrNone();
  // Still under the table's lock: a console event from now on says that
  // both files are in place.
  if (error == 0) NoteFilesReplaced();
  ReleaseCommitLocks();
  return error == 0 ? DosCall{true, 0} : Fail(error);
}

}  // namespace logtally::platform
