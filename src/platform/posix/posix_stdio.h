// The standard streams on POSIX: making them safe at start-up, and writing
// to them as a console's byte sink.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/console/console_sink.h"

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

}  // namespace logtally::platform
