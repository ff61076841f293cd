#include "platform/windows/windows_handles.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

#include "platform/windows/win32_to_dos.h"

namespace logtally::platform {

namespace {

constexpr uint16_t kFirstHandle = 5;

WindowsFiles openFiles;

OVERLAPPED At(int64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset));
  where.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return where;
}

// Reads up to `count` bytes at `offset`; returns 0 or a DOS error code. The
// end of the file reads as 0 bytes.
uint16_t ReadFileAt(HANDLE file, int64_t offset, uint8_t* buffer, DWORD count,
                    DWORD* got) {
  OVERLAPPED where = At(offset);
  *got = 0;
  if (ReadFile(file, buffer, count, got, &where)) return 0;
  const DWORD error = GetLastError();
  if (error == ERROR_HANDLE_EOF) return 0;
  return DosErrorFromWin32(error);
}

// True when another process holds some of the `count` bytes at `offset`
// under an exclusive lock. Windows refuses such reads by itself, wine lets
// them pass; a shared lock of our own, taken and dropped at once, fails on
// both.
bool OthersLockRange(HANDLE file, int64_t offset, DWORD count) {
  OVERLAPPED where = At(offset);
  if (!LockFileEx(file, LOCKFILE_FAIL_IMMEDIATELY, 0, count, 0, &where)) {
    return GetLastError() == ERROR_LOCK_VIOLATION;
  }
  UnlockFileEx(file, 0, count, 0, &where);
  return false;
}

// How many of the `count` bytes at `offset` come before the first byte that
// another process holds locked: `count` when none is.
DWORD FreeLeadingBytes(HANDLE file, int64_t offset, DWORD count) {
  if (!OthersLockRange(file, offset, count)) return count;
  DWORD free = 0;      // the first `free` bytes hold no lock of another
  DWORD held = count;  // the first `held` bytes hold one
  while (held - free > 1) {
    const DWORD middle = free + (held - free) / 2;
    if (OthersLockRange(file, offset, middle)) {
      held = middle;
    } else {
      free = middle;
    }
  }
  return free;
}

}  // namespace

// Only the bytes that the file holds are looked at (a lock past its end
// holds none of them), and those before another's locked range are read as
// Linux reads them; the range itself is access denied.
template <>
uint16_t FileCalls<OpenFile>::ReadAt(OpenFile& file, uint8_t* into,
                                     size_t capacity, size_t* got) {
  *got = 0;
  int64_t size = 0;
  const uint16_t sizeError = Size(file, &size);
  if (sizeError != 0) return sizeError;
  const int64_t left = size - file.position;
  if (left <= 0) return 0;
  const DWORD count = DWORD(std::min<int64_t>(left, int64_t(capacity)));
  const DWORD free = FreeLeadingBytes(file.file, file.position, count);
  if (free == 0) return kDosAccessDenied;
  DWORD read = 0;
  const uint16_t error =
      ReadFileAt(file.file, file.position, into, free, &read);
  if (error != 0) return error;
  *got = read;
  return 0;
}

template <>
uint16_t FileCalls<OpenFile>::PutAt(OpenFile& file, const uint8_t* bytes,
                                    uint16_t count, uint16_t* put) {
  OVERLAPPED where = At(file.position);
  DWORD wrote = 0;
  if (!WriteFile(file.file, bytes, count, &wrote, &where)) {
    return DosErrorFromWin32(GetLastError());
  }
  *put = uint16_t(wrote);
  return 0;
}

template <>
uint16_t FileCalls<OpenFile>::Size(const OpenFile& file, int64_t* size) {
  LARGE_INTEGER length;
  if (!GetFileSizeEx(file.file, &length)) {
    return DosErrorFromWin32(GetLastError());
  }
  *size = length.QuadPart;
  return 0;
}

template <>
uint16_t FileCalls<OpenFile>::Close(OpenFile& file) {
  const HANDLE closing = file.file;
  file.file = nullptr;
  return CloseHandle(closing) ? 0 : DosErrorFromWin32(GetLastError());
}

WindowsFiles& TheOpenFiles() { return openFiles; }

bool CanAdoptFile() { return openFiles.HasFreeSlot(); }

uint16_t AdoptFile(void* handle) {
  const int slot = openFiles.FreeSlotIndex();
  openFiles.Open(slot, uint16_t(kFirstHandle + slot)).file = handle;
  return uint16_t(kFirstHandle + slot);
}

}  // namespace logtally::platform
