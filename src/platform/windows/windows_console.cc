/*
 * Picks one console for standard output and keeps it for the rest of the process. For a console
 * window, MakeConsole builds a TerminalConsole whose output goes through a ScreenCommandSink to
 * the window's commands; otherwise a TranscriptConsole writes to a FileSink. The objects are
 * function statics, and `chosen` and `transcript` point at them, so finishing can tell which kind
 * is in use without making one.
 */
#include "platform/windows/windows_console.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/console/terminal_console.h"
#include "platform/console/transcript_console.h"
#include "platform/windows/console_window.h"
#include "platform/windows/screen_commands.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_sinks.h"

namespace logtally::platform {

namespace {

constexpr int kDosWidth = 80;
constexpr int kDosHeight = 25;

Console* chosen = nullptr;
TranscriptConsole* transcript = nullptr;

struct WindowSize {
  int width;
  int height;
};

WindowSize VisibleSize(HANDLE handle) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle, &info)) {
    return {kDosWidth, kDosHeight};
  }
  // Both edges belong to the window, hence the 1: Left 0 and Right 79 make 80 columns.
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (width <= 0 || height <= 0) return {kDosWidth, kDosHeight};
  return {width, height};
}

// The screen, drawn through the console API.
Console& ConsoleWindow(HANDLE handle) {
  static ConsoleWindowCommands commands(handle);
  static ScreenCommandSink sink(commands);
  const WindowSize size = VisibleSize(handle);
  static TerminalConsole screen(sink, size.width, size.height, MonotonicMillis);
  return screen;
}

Console& MakeConsole() {
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsoleWindow(handle)) return ConsoleWindow(handle);
  static FileSink file(handle);
  static TranscriptConsole plain(file, kDosWidth, kDosHeight);
  transcript = &plain;
  return plain;
}

}  // namespace

Console& StandardOutputConsole() {
  if (chosen == nullptr) chosen = &MakeConsole();
  return *chosen;
}

uint16_t FinishStandardOutputConsole() {
  // `chosen` points at the transcript too, so this test comes first; a mere Flush is for the
  // screen.
  if (transcript != nullptr) return transcript->Finish();
  return chosen == nullptr ? 0 : chosen->Flush();
}

}  // namespace logtally::platform
