/*
 * Sends text to the process's standard handles in one of two ways: FileSink writes the raw bytes,
 * while a console window is driven through a ScreenCommandSink over ConsoleWindowCommands.
 * PutToStandardHandle tests the handle on each call and keeps one console sink for output and one
 * for error. StandardOutput and ConsoleWindowScreen build static objects on first use, which stay
 * bound to the output handle found then.
 */
#include "platform/windows/windows_stdio.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

#include "platform/console/standard_console.h"
#include "platform/console/terminal_console.h"
#include "platform/dos_errors.h"
#include "platform/windows/console_window.h"
#include "platform/windows/screen_commands.h"
#include "platform/windows/win32_to_dos.h"
#include "platform/windows/windows_clock.h"

namespace logtally::platform {

uint16_t FileSink::Put(const uint8_t* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    // WriteFile counts in a DWORD, so a larger count goes out in passes of at most 1 GiB.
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

bool IsConsoleWindow(void* handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetConsoleMode(handle, &mode) != 0;
}

namespace {

// The sink of a standard handle's console window, kept from one write to
// the next, so that a character or a sequence cut between two writes is
// finished by the second.
struct StandardWindow {
  explicit StandardWindow(HANDLE window) : handle(window), commands(window) {}
  HANDLE handle;
  // `sink` is built from this member, which must therefore stay declared before it.
  ConsoleWindowCommands commands;
  ScreenCommandSink sink{commands};
};

ScreenSize VisibleSize(HANDLE handle) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle, &info)) return kDosScreen;
  // The window's edges are inclusive: Left 0 and Right 79 make 80 columns.
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (width <= 0 || height <= 0) return kDosScreen;
  return {width, height};
}

}  // namespace

uint16_t PutToStandardHandle(uint32_t which, const uint8_t* bytes,
                             size_t count) {
  const HANDLE handle = GetStdHandle(which);
  if (!IsConsoleWindow(handle)) return FileSink(handle).Put(bytes, count);
  static StandardWindow output(GetStdHandle(STD_OUTPUT_HANDLE));
  static StandardWindow error(GetStdHandle(STD_ERROR_HANDLE));
  StandardWindow& kept = which == STD_ERROR_HANDLE ? error : output;
  // Once SetStdHandle has put another window in place, the kept sink no longer fits; a sink for
  // this call alone writes to the new window and carries nothing over to the next write.
  if (kept.handle == handle) return kept.sink.Put(bytes, count);
  ConsoleWindowCommands window(handle);
  return ScreenCommandSink(window).Put(bytes, count);
}

ByteSink& StandardOutput() {
  static FileSink file(GetStdHandle(STD_OUTPUT_HANDLE));
  return file;
}

Console* ConsoleWindowScreen() {
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!IsConsoleWindow(handle)) return nullptr;
  static ConsoleWindowCommands commands(handle);
  static ScreenCommandSink sink(commands);
  // Only the size at the first successful call counts, as the static screen below is built once.
  const ScreenSize size = VisibleSize(handle);
  static TerminalConsole screen(sink, size.width, size.height, MonotonicMillis);
  return &screen;
}

}  // namespace logtally::platform
