#include "platform/windows/windows_sinks.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

#include "platform/dos_errors.h"
#include "platform/windows/win32_to_dos.h"

namespace logtally::platform {

namespace {
// Bytes converted at a time on the way to a console window.
constexpr size_t kPieceBytes = 512;
// Units handed to one WriteConsoleW: older consoles refuse large writes.
constexpr DWORD kMostUnitsPerWrite = 8192;
}  // namespace

uint16_t FileSink::Put(const uint8_t* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    const DWORD asked = DWORD(std::min<size_t>(count - done, 1u << 30));
    DWORD put = 0;
    if (!WriteFile(handle_, bytes + done, asked, &put, nullptr)) {
      return DosErrorFromWin32(GetLastError());
    }
    if (put == 0) return kDosDiskFull;
    done += put;
  }
  return 0;
}

uint16_t ConsoleWindowSink::Put(const uint8_t* bytes, size_t count) {
  wchar_t units[Utf8ToUtf16::MostUnits(kPieceBytes)];
  for (size_t done = 0; done < count;) {
    const size_t piece = std::min(count - done, kPieceBytes);
    const size_t length = decoder_.Convert(bytes + done, piece, units);
    if (const uint16_t error = PutUnits(units, length); error != 0) {
      return error;
    }
    done += piece;
  }
  return 0;
}

uint16_t ConsoleWindowSink::PutUnits(const wchar_t* units, size_t count) {
  size_t done = 0;
  while (done < count) {
    const DWORD asked =
        DWORD(std::min<size_t>(count - done, kMostUnitsPerWrite));
    DWORD put = 0;
    if (!WriteConsoleW(handle_, units + done, asked, &put, nullptr)) {
      return DosErrorFromWin32(GetLastError());
    }
    if (put == 0) return kDosGeneralFailure;
    done += put;
  }
  return 0;
}

bool IsConsoleWindow(void* handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetConsoleMode(handle, &mode) != 0;
}

uint16_t PutToStandardHandle(uint32_t which, const uint8_t* bytes,
                             size_t count) {
  const HANDLE handle = GetStdHandle(which);
  if (IsConsoleWindow(handle))
    return ConsoleWindowSink(handle).Put(bytes, count);
  return FileSink(handle).Put(bytes, count);
}

}  // namespace logtally::platform
