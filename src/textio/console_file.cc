#include "textio/console_file.h"

#include "base/run_record.h"
#include "platform/platform.h"

namespace logtally {

namespace {

struct ConsoleRecord {
  TextFile console;
  // The screen of the platform that was in use when the console was opened.
  platform::Console* screen = nullptr;
  ConsoleUpdate deferredUpdate = nullptr;
  // Set by the first failed console write. The run goes on without its
  // console: the bulletins are its job, the console only reports on it.
  bool consoleFailed = false;
};
RunRecord<ConsoleRecord> state;

constexpr uint16_t kConsoleHandle = 1;

platform::Console& Screen() { return *state->screen; }

// Hands the buffered text to the screen.
uint16_t ConsoleTransfer(TextFile& file) {
  if (file.BufferPos > 0 && Screen().Write(file.Buffer, file.BufferPos) != 0) {
    state->consoleFailed = true;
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
  if (state->deferredUpdate != nullptr) BringConsoleUpToDate();
  return state->console;
}

void DeferConsoleUpdate(ConsoleUpdate update) {
  state->deferredUpdate = update;
}

void BringConsoleUpToDate() {
  ConsoleUpdate update = state->deferredUpdate;
  state->deferredUpdate = nullptr;
  if (update != nullptr) update();
}

bool ConsoleFailed() { return state->consoleFailed; }

void OpenConsole() {
  state->deferredUpdate = nullptr;
  state->consoleFailed = false;
  state->screen = &platform::Current().TheConsole();
  state->console = TextFile{};
  state->console.BufferSize = kOwnBufferSize;
  state->console.Buffer = state->console.ownBuffer;
  state->console.OpenHook = ConsoleOpen;
  state->console.Mode = ModeOutput;
  ConsoleOpen(state->console);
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
