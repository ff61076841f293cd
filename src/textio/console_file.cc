#include "textio/console_file.h"

#include "platform/platform.h"

namespace logtally {

namespace {

TextFile console;
// The screen of the platform that was in use when the console was opened.
platform::Console* screen = nullptr;
ConsoleUpdate deferredUpdate = nullptr;
// Set by the first failed console write. The run goes on without its
// console: the bulletins are its job, the console only reports on it.
bool consoleFailed = false;

constexpr uint16_t kConsoleHandle = 1;

platform::Console& Screen() { return *screen; }

// Hands the buffered text to the screen.
uint16_t ConsoleTransfer(TextFile& file) {
  if (file.BufferPos > 0 && Screen().Write(file.Buffer, file.BufferPos) != 0) {
    consoleFailed = true;
  }
  file.BufferPos = 0;
  file.BufferEnd = 0;
  return 0;
}

uint16_t ConsoleOpen(TextFile& file) {
  file.TransferHook = ConsoleTransfer;
  file.FlushHook = ConsoleTransfer;
  file.CloseHook = ConsoleTransfer;
  file.Handle = kConsoleHandle;
  return 0;
}

}  // namespace

TextFile& Console() {
  if (deferredUpdate != nullptr) BringConsoleUpToDate();
  return console;
}

void DeferConsoleUpdate(ConsoleUpdate update) { deferredUpdate = update; }

void BringConsoleUpToDate() {
  ConsoleUpdate update = deferredUpdate;
  deferredUpdate = nullptr;
  if (update != nullptr) update();
}

bool ConsoleFailed() { return consoleFailed; }

void OpenConsole() {
  deferredUpdate = nullptr;
  consoleFailed = false;
  screen = &platform::Current().TheConsole();
  console = TextFile{};
  console.BufferSize = kOwnBufferSize;
  console.Buffer = console.ownBuffer;
  console.OpenHook = ConsoleOpen;
  console.Mode = ModeOutput;
  ConsoleOpen(console);
}

void ClearScreen() {
  BringConsoleUpToDate();
  Screen().ClearScreen();
}

void GotoXY(int column, int row) {
  BringConsoleUpToDate();
  Screen().GotoXY(column, row);
}

int WhereY() {
  BringConsoleUpToDate();
  return Screen().WhereY();
}

}  // namespace logtally
