#include "platform/windows/windows_console.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/console/terminal_console.h"
#include "platform/console/transcript_console.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_sinks.h"

namespace logtally::platform {

namespace {

constexpr int kDosWidth = 80;
constexpr int kDosHeight = 25;

Console* chosen = nullptr;
TranscriptConsole* transcript = nullptr;
HANDLE window = nullptr;  // the console window whose mode was changed
DWORD window_mode = 0;    // its mode before

struct WindowSize {
  int width;
  int height;
};

WindowSize VisibleSize(HANDLE handle) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle, &info)) {
    return {kDosWidth, kDosHeight};
  }
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (width <= 0 || height <= 0) return {kDosWidth, kDosHeight};
  return {width, height};
}

TranscriptConsole& Transcript(ByteSink& sink) {
  static TranscriptConsole plain(sink, kDosWidth, kDosHeight);
  transcript = &plain;
  return plain;
}

// The screen, when the console window takes virtual-terminal sequences;
// a console too old for them gets the transcript.
Console& ConsoleWindow(HANDLE handle) {
  static ConsoleWindowSink sink(handle);
  DWORD mode = 0;
  GetConsoleMode(handle, &mode);
  if (!SetConsoleMode(handle, mode | ENABLE_PROCESSED_OUTPUT |
                                  ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return Transcript(sink);
  }
  window = handle;
  window_mode = mode;
  const WindowSize size = VisibleSize(handle);
  static TerminalConsole screen(sink, size.width, size.height, MonotonicMillis);
  return screen;
}

Console& MakeConsole() {
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsoleWindow(handle)) return ConsoleWindow(handle);
  static FileSink file(handle);
  return Transcript(file);
}

}  // namespace

Console& StandardOutputConsole() {
  if (chosen == nullptr) chosen = &MakeConsole();
  return *chosen;
}

uint16_t FinishStandardOutputConsole() {
  if (chosen == nullptr) return 0;
  const uint16_t error =
      transcript != nullptr ? transcript->Finish() : chosen->Flush();
  if (window != nullptr) SetConsoleMode(window, window_mode);
  return error;
}

}  // namespace logtally::platform
