// The read-ahead that every open file of a platform keeps: the DOS file
// position and the bytes read ahead from it. A read is copied out of those
// bytes and refills them through the platform's own read when they are
// used up. Nothing here touches the operating system.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace logtally::platform {

inline constexpr size_t kReadAheadBytes = size_t{64} * 1024;

struct ReadAhead {
  int64_t position = 0;     // the DOS file position
  int64_t bufferStart = 0;  // file offset of buffer[0]
  size_t bufferLength = 0;
  uint8_t buffer[kReadAheadBytes];

  // Back to the start of a file just opened, nothing read ahead.
  void Restart() {
    position = 0;
    bufferStart = 0;
    bufferLength = 0;
  }

  // Bytes of the buffer from the position on.
  size_t Buffered() const {
    const int64_t end = bufferStart + static_cast<int64_t>(bufferLength);
    if (position < bufferStart || position >= end) return 0;
    return static_cast<size_t>(end - position);
  }
};

// Copies up to `count` bytes from the position on into `out`. When the
// buffer is used up, `refill(wanted)` reads ahead again from the position
// (setting bufferStart and bufferLength) and returns 0 or a DOS error
// code; an empty buffer after it is the end of the file. An error after
// some bytes were copied ends the read with those bytes.
template <typename Refill>
DosCall ReadThrough(ReadAhead& ahead, uint8_t* out, uint16_t count,
                    Refill refill) {
  uint16_t done = 0;
  while (done < count) {
    if (ahead.Buffered() == 0) {
      const uint16_t error = refill(static_cast<uint16_t>(count - done));
      if (error != 0 && done == 0) return {false, error};
      if (error != 0 || ahead.bufferLength == 0) break;
    }
    const size_t take = std::min<size_t>(count - done, ahead.Buffered());
    std::memcpy(out + done, ahead.buffer + (ahead.position - ahead.bufferStart),
                take);
    ahead.position += static_cast<int64_t>(take);
    done = static_cast<uint16_t>(done + take);
  }
  return {true, done};
}

}  // namespace logtally::platform
