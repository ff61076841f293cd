// Where a console sends its bytes, and the clock it uses to pace its output.
#pragma once

#include <cstddef>
#include <cstdint>

namespace logtally::platform {

// Receives the bytes a console produces (standard output on POSIX, a buffer
// in tests).
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes all `count` bytes; returns 0, or a DOS error code on failure.
  virtual uint16_t Put(const uint8_t* bytes, size_t count) = 0;
};

// Milliseconds from a monotonic clock.
using MonotonicClock = uint64_t (*)();

}  // namespace logtally::platform
