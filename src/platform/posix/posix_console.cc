#include "platform/posix/posix_console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/console/terminal_console.h"
#include "platform/console/transcript_console.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_stdio.h"

namespace logtally::platform {

namespace {

constexpr ScreenSize kDosScreen = {80, 25};

Console* chosen = nullptr;
TranscriptConsole* transcript = nullptr;

DescriptorSink& StandardOutput() {
  static DescriptorSink sink(STDOUT_FILENO);
  return sink;
}

// A terminal is drawn like the DOS screen unless it says it cannot move its
// cursor (TERM=dumb, as editors' shells and some service managers set it);
// then it gets the plain transcript, as a pipe or a file does.
bool DrawsTheScreen() {
  if (!isatty(STDOUT_FILENO)) return false;
  const char* term = std::getenv("TERM");
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

Console& MakeConsole() {
  if (DrawsTheScreen()) {
    const ScreenSize size = TerminalSize(STDOUT_FILENO);
    static TerminalConsole terminal(StandardOutput(), size.width, size.height,
                                    MonotonicMillis);
    return terminal;
  }
  static TranscriptConsole plain(StandardOutput(), kDosScreen.width,
                                 kDosScreen.height);
  transcript = &plain;
  return plain;
}

}  // namespace

ScreenSize TerminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 ||
      size.ws_row == 0) {
    return kDosScreen;
  }
  return {size.ws_col, size.ws_row};
}

Console& StandardOutputConsole() {
  if (chosen == nullptr) chosen = &MakeConsole();
  return *chosen;
}

uint16_t FinishStandardOutputConsole() {
  if (transcript != nullptr) return transcript->Finish();
  return chosen == nullptr ? 0 : chosen->Flush();
}

}  // namespace logtally::platform
