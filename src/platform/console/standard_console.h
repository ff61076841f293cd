// The console on standard output, chosen on first use: a screen kept in
// place where standard output shows one that the system can draw, a plain
// transcript of the DOS screen's size anywhere else (a file, a pipe).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/console/console_sink.h"
#include "platform/console/transcript_console.h"
#include "platform/platform.h"

namespace logtally::platform {

struct ScreenSize {
  int width;
  int height;
};

inline constexpr ScreenSize kDosScreen = {80, 25};

class StandardConsole {
 public:
  // `screen` makes the drawn screen, or gives nullptr where standard output
  // shows none; `plain` gives standard output as a stream of bytes.
  using ScreenMaker = Console* (*)();
  using PlainOutput = ByteSink& (*)();
  StandardConsole(ScreenMaker screen, PlainOutput plain)
      : screen_(screen), plain_(plain) {}

  Console& Get();
  // Brings the output up to date for the end of the process, the
  // transcript's unfinished row included. Returns 0, or the DOS error code
  // of a failed output; 0 when the console was never made.
  uint16_t Finish();

 private:
  ScreenMaker screen_;
  PlainOutput plain_;
  Console* chosen_ = nullptr;
  std::optional<TranscriptConsole> transcript_;
};

}  // namespace logtally::platform
