/*
 * Puts bytes on Win32 handles and turns failed writes into DOS error codes. PutToStandardHandle
 * looks at the handle on each call and builds the sink for that call alone: screen commands for a
 * console window, plain WriteFile calls otherwise.
 */
#include "platform/windows/windows_sinks.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

#include "platform/dos_errors.h"
#include "platform/windows/console_window.h"
#include "platform/windows/screen_commands.h"
#include "platform/windows/win32_to_dos.h"

namespace logtally::platform {

uint16_t FileSink::Put(const uint8_t* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    const DWORD asked = DWORD(std::min<size_t>(count - done, 1u << 30));
    DWORD put = 0;
    if (!WriteFile(handle_, bytes + done, asked, &put, nullptr)) {
      return DosErrorFromWin32(GetLastError());
    }
    // A write that succeeds but takes no bytes would repeat this loop forever, so it is reported
    // as a full disk.
    if (put == 0) return kDosDiskFull;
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
  if (IsConsoleWindow(handle)) {
    ConsoleWindowCommands window(handle);
    return ScreenCommandSink(window).Put(bytes, count);
  }
  return FileSink(handle).Put(bytes, count);
}

}  // namespace logtally::platform
