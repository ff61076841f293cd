#include "platform/windows/windows_commit_lock.h"

#include <cwchar>

#include "platform/pending_replacements.h"
#include "platform/windows/windows_new_file.h"
#include "platform/windows/windows_replace.h"

namespace logtally::platform {

namespace {

constexpr int kLockAttempts = 500;
constexpr DWORD kLockNapMs = 10;  // 5 s in all
constexpr wchar_t kLockName[] = L"~LTLOCK.TMP";

// The commit lock of one directory: a file opened by one run at a time and
// deleted when its handle closes, which the system does for a killed run
// too. The directory is known by its volume and file index: its path may be
// spelt two ways ("\\?\C:\BBS\" for an existing bulletin's final path,
// "C:\BBS\" for a new one's full path), and one directory must get one lock.
struct DirectoryLock {
  wchar_t directory[kReplacementPathCapacity];
  bool identified;  // volume and index below are known
  DWORD volume;
  ULONGLONG index;
  HANDLE file;
  // A replacement into the directory, whose names its reports show.
  const PendingReplacement* slot;
};
DirectoryLock locks[kPendingSlots];
int lockCount = 0;

// Fills in the identity of the lock's directory, where the system gives it.
void Identify(DirectoryLock& lock) {
  lock.identified = false;
  const HANDLE directory =
      CreateFileW(lock.directory, FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(directory, &info)) {
    lock.identified = true;
    lock.volume = info.dwVolumeSerialNumber;
    lock.index = ULONGLONG(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  }
  CloseHandle(directory);
}

// The order in which runs take the locks of two directories: the same in
// every run, however each spells the paths. Negative, 0 (one directory) or
// positive.
int Order(const DirectoryLock& a, const DirectoryLock& b) {
  if (a.identified && b.identified) {
    if (a.volume != b.volume) return a.volume < b.volume ? -1 : 1;
    if (a.index != b.index) return a.index < b.index ? -1 : 1;
    return 0;
  }
  return CompareStringOrdinal(a.directory, -1, b.directory, -1, TRUE) -
         CSTR_EQUAL;
}

DWORD TakeLock(DirectoryLock& lock) {
  wchar_t path[kReplacementPathCapacity];
  if (std::wcslen(lock.directory) + std::wcslen(kLockName) >=
      kReplacementPathCapacity) {
    return ERROR_FILENAME_EXCED_RANGE;
  }
  std::wcscpy(path, lock.directory);
  std::wcscat(path, kLockName);
  for (int attempt = 1;; ++attempt) {
    lock.file = CreateFileW(
        path, GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock.file != INVALID_HANDLE_VALUE) return 0;
    const DWORD error = GetLastError();
    // Access denied: the lock file of a run that just let go is still
    // being deleted.
    const bool held =
        error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
    if (!held || attempt == kLockAttempts) {
      return error;
    }
    Sleep(kLockNapMs);
  }
}

// Removes the files of our form in the lock's directory that no live run
// keeps (a live run's new file refuses deletion).
void RemoveLeftovers(const DirectoryLock& lock) {
  wchar_t pattern[kReplacementPathCapacity];
  wchar_t path[kReplacementPathCapacity];
  if (!OurNamesPattern(lock.directory, pattern, kReplacementPathCapacity)) {
    return;
  }
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!IsNameOfOurs(found.cFileName) ||
        !DirectoryWithSlash(pattern, path, kReplacementPathCapacity) ||
        std::wcslen(path) + std::wcslen(found.cFileName) >=
            kReplacementPathCapacity) {
      continue;
    }
    std::wcscat(path, found.cFileName);
    const DWORD error = DeleteName(path);
    if (error != 0 && error != ERROR_SHARING_VIOLATION &&
        error != ERROR_ACCESS_DENIED && error != ERROR_FILE_NOT_FOUND) {
      NoteStays(error, *lock.slot, path);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

void ReleaseCommitLocks() {
  for (int i = 0; i < lockCount; ++i) CloseHandle(locks[i].file);
  lockCount = 0;
}

DWORD TakeCommitLocks() {
  lockCount = 0;
  for (const PendingReplacement& slot : ThePendingReplacements()) {
    if (!slot.pending) continue;
    DirectoryLock& next = locks[lockCount];
    if (!DirectoryWithSlash(slot.target, next.directory,
                            kReplacementPathCapacity)) {
      lockCount = 0;
      return ERROR_FILENAME_EXCED_RANGE;
    }
    next.slot = &slot;
    Identify(next);
    bool known = false;
    for (int j = 0; j < lockCount; ++j) {
      known = known || Order(locks[j], next) == 0;
    }
    if (!known) ++lockCount;
  }
  if (lockCount == 2 && Order(locks[0], locks[1]) > 0) {
    const DirectoryLock first = locks[0];
    locks[0] = locks[1];
    locks[1] = first;
  }
  const int wanted = lockCount;
  for (lockCount = 0; lockCount < wanted; ++lockCount) {
    const DWORD error = TakeLock(locks[lockCount]);
    if (error != 0) {
      ReleaseCommitLocks();
      return error;
    }
  }
  for (int i = 0; i < lockCount; ++i) RemoveLeftovers(locks[i]);
  return 0;
}

}  // namespace logtally::platform
