// The standard streams on POSIX: making them safe at start-up, writing to
// them, and the console's screen where standard output is a terminal.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/console/console_sink.h"
#include "platform/console/standard_console.h"
#include "platform/platform.h"

namespace logtally::platform {

// Ignores SIGPIPE, so that writing to a closed pipe is an error (broken
// pipe) rather than a silent death, and occupies any of descriptors 0, 1
// and 2 that is closed with /dev/null opened read-only: no file the program
// opens can take those numbers, and a write to a closed standard output
// fails (invalid handle).
void PrepareStandardStreams();

// Writes every byte to one descriptor, going on after partial writes and
// signals.
class DescriptorSink final : public ByteSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  uint16_t Put(const uint8_t* bytes, size_t count) override;

 private:
  int fd_;
};

// Standard output, as the console's plain transcript writes it.
ByteSink& StandardOutput();

// The size of the terminal on `fd`, or the DOS screen's when it tells none.
ScreenSize TerminalSize(int fd);

// The screen drawn on standard output, made on the first call; nullptr
// where standard output is no terminal, or one that says it cannot move its
// cursor (TERM=dumb, as editors' shells and some service managers set it).
Console* TerminalScreen();

}  // namespace logtally::platform
