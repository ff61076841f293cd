/*
 * Carries out screen commands on a console handle, turning positions counted from 1 in the visible
 * window into buffer coordinates counted from 0. Commands that need a position ask for the window
 * anew, since it can scroll or change size between calls. Clearing and erasing both go through
 * Blank, and the first console call that fails ends the command with its DOS error code.
 */
#include "platform/windows/console_window.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

#include "platform/dos_errors.h"
#include "platform/windows/win32_to_dos.h"

namespace logtally::platform {

namespace {

// Units handed to one WriteConsoleW: older consoles refuse large writes.
constexpr size_t kMostUnitsPerWrite = 8192;

uint16_t LastError() { return DosErrorFromWin32(GetLastError()); }

}  // namespace

uint16_t ConsoleWindowCommands::Text(const wchar_t* units, size_t count) {
  size_t done = 0;
  while (done < count) {
    const DWORD asked = DWORD(std::min(count - done, kMostUnitsPerWrite));
    DWORD put = 0;
    if (!WriteConsoleW(handle_, units + done, asked, &put, nullptr)) {
      return LastError();
    }
    // Success with no units taken would keep the loop going for ever.
    if (put == 0) return kDosGeneralFailure;
    done += put;
  }
  return 0;
}

uint16_t ConsoleWindowCommands::ClearWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle_, &info)) return LastError();
  const SMALL_RECT& window = info.srWindow;
  // Bottom and Right are inclusive: a window from 0 to 79 is 80 cells wide.
  for (int row = window.Top; row <= window.Bottom; ++row) {
    const uint16_t error =
        Blank(window.Left, row, window.Right - window.Left + 1);
    if (error != 0) return error;
  }
  return MoveCursor(1, 1);
}

uint16_t ConsoleWindowCommands::MoveCursor(int column, int row) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle_, &info)) return LastError();
  const SMALL_RECT& window = info.srWindow;
  // With Left 0 and Right 79, column 1 becomes 0 and column 100 is held at 79. Only the far edges
  // are limited, so callers must pass at least 1.
  const COORD at = {
      SHORT(std::min<int>(window.Left + column - 1, window.Right)),
      SHORT(std::min<int>(window.Top + row - 1, window.Bottom))};
  return SetConsoleCursorPosition(handle_, at) ? 0 : LastError();
}

uint16_t ConsoleWindowCommands::EraseToEndOfLine() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle_, &info)) return LastError();
  const COORD cursor = info.dwCursorPosition;
  // Reaches the end of the buffer's row, not the window's: cursor 70 in a width of 80 blanks 10
  // cells.
  return Blank(cursor.X, cursor.Y, info.dwSize.X - cursor.X);
}

uint16_t ConsoleWindowCommands::Blank(int column, int row, int count) {
  if (count <= 0) return 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle_, &info)) return LastError();
  const COORD at = {SHORT(column), SHORT(row)};
  DWORD done = 0;
  // Characters and colours are stored apart; filling only the first would leave old background
  // colours showing.
  if (!FillConsoleOutputCharacterW(handle_, L' ', DWORD(count), at, &done) ||
      !FillConsoleOutputAttribute(handle_, info.wAttributes, DWORD(count), at,
                                  &done)) {
    return LastError();
  }
  return 0;
}

}  // namespace logtally::platform
