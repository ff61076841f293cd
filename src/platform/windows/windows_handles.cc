#include "platform/windows/windows_handles.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

#include "platform/read_ahead.h"
#include "platform/windows/win32_to_dos.h"

namespace logtally::platform {

namespace {

constexpr int kOpenFileSlots = 8;
// DOS gives handles 0 to 4 to its standard devices; files start at 5.
constexpr uint16_t kFirstHandle = 5;

struct OpenFile : ReadAhead {
  HANDLE file = INVALID_HANDLE_VALUE;
};

OpenFile openFiles[kOpenFileSlots];

DosCall Fail(uint16_t code) { return {false, code}; }
DosCall FailLastError() { return Fail(DosErrorFromWin32(GetLastError())); }

OpenFile* Find(uint16_t handle) {
  if (handle < kFirstHandle || handle >= kFirstHandle + kOpenFileSlots) {
    return nullptr;
  }
  OpenFile& file = openFiles[handle - kFirstHandle];
  return file.file == INVALID_HANDLE_VALUE ? nullptr : &file;
}

OpenFile* FreeSlot() {
  for (OpenFile& file : openFiles) {
    if (file.file == INVALID_HANDLE_VALUE) return &file;
  }
  return nullptr;
}

OVERLAPPED At(int64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset));
  where.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return where;
}

// Reads up to `count` bytes at `offset`; returns 0 or a DOS error code. The
// end of the file reads as 0 bytes.
uint16_t ReadAt(HANDLE file, int64_t offset, uint8_t* buffer, DWORD count,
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

// Refills the buffer from the position, so that data appended meanwhile by
// others is seen. Only the bytes that the file holds are looked at (a lock
// past its end holds none of them), and those before another's locked
// range are read as Linux reads them; the range itself is access denied.
// Returns 0 or a DOS error code; an empty buffer afterwards means the end.
uint16_t Fill(OpenFile& file) {
  file.bufferLength = 0;
  file.bufferStart = file.position;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.file, &size)) {
    return DosErrorFromWin32(GetLastError());
  }
  const int64_t left = size.QuadPart - file.position;
  if (left <= 0) return 0;
  const DWORD count = DWORD(std::min<int64_t>(left, int64_t{kReadAheadBytes}));
  const DWORD free = FreeLeadingBytes(file.file, file.position, count);
  if (free == 0) return kDosAccessDenied;
  DWORD got = 0;
  const uint16_t error =
      ReadAt(file.file, file.position, file.buffer, free, &got);
  if (error != 0) return error;
  file.bufferLength = got;
  return 0;
}

// Where `method` puts `offset`, or -1 with the DOS error in `*error`.
int64_t SeekTarget(const OpenFile& file, int32_t offset, uint8_t method,
                   uint16_t* error) {
  int64_t base = 0;
  if (method == kSeekFromCurrent) base = file.position;
  if (method == kSeekFromEnd) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.file, &size)) {
      *error = DosErrorFromWin32(GetLastError());
      return -1;
    }
    base = size.QuadPart;
  }
  const int64_t target = base + offset;
  if (target < 0 || target > INT32_MAX) {
    *error = kDosInvalidParameter;
    return -1;
  }
  return target;
}

}  // namespace

bool CanAdoptFile() { return FreeSlot() != nullptr; }

uint16_t AdoptFile(void* handle) {
  OpenFile& file = *FreeSlot();
  file.file = handle;
  file.Restart();
  return static_cast<uint16_t>(kFirstHandle + (&file - openFiles));
}

DosCall ReadDosHandle(uint16_t handle, uint8_t* buffer, uint16_t count) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return Fail(kDosInvalidHandle);
  return ReadThrough(*file, buffer, count,
                     [file](uint16_t) { return Fill(*file); });
}

DosCall WriteDosHandle(uint16_t handle, const uint8_t* buffer, uint16_t count) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return Fail(kDosInvalidHandle);
  file->bufferLength = 0;  // the buffer may hold the bytes written over
  uint16_t done = 0;
  while (done < count) {
    OVERLAPPED where = At(file->position);
    DWORD put = 0;
    if (!WriteFile(file->file, buffer + done, DWORD(count - done), &put,
                   &where)) {
      return FailLastError();
    }
    if (put == 0) return Fail(kDosDiskFull);
    file->position += put;
    done = uint16_t(done + put);
  }
  return {true, done};
}

DosCall SeekDosHandle(uint16_t handle, int32_t offset, uint8_t method,
                      int32_t* position) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return Fail(kDosInvalidHandle);
  if (method > kSeekFromEnd) return Fail(kDosInvalidFunction);
  uint16_t error = 0;
  const int64_t target = SeekTarget(*file, offset, method, &error);
  if (target < 0) return Fail(error);
  file->position = target;
  file->bufferLength = 0;  // the next read fetches fresh data
  *position = int32_t(target);
  return {true, uint16_t(target & 0xFFFF)};
}

DosCall CloseDosHandle(uint16_t handle) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return Fail(kDosInvalidHandle);
  const HANDLE closing = file->file;
  file->file = INVALID_HANDLE_VALUE;
  if (!CloseHandle(closing)) return FailLastError();
  return {true, 0};
}

}  // namespace logtally::platform
