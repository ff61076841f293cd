// Text for the Win32 API, which takes UTF-16: file names made from code page
// 437 bytes, and console output made from the UTF-8 that the console
// emulation produces.
#pragma once

#include <cstddef>
#include <cstdint>

namespace logtally::platform {

// Room for a file name in UTF-16 units, the terminating zero included.
inline constexpr size_t kWideNameCapacity = 260;

// Writes the zero-terminated code page 437 `name` to `out` as zero-terminated
// UTF-16: bytes below 128 as themselves, the others as the characters that
// code page 437 shows for them. False when it needs more than `capacity`
// units.
bool WideName(const char* name, wchar_t* out, size_t capacity);

// Turns a stream of UTF-8 into UTF-16, one piece after another: a sequence
// cut at the end of a piece is finished with the next one. A malformed
// sequence comes out as U+FFFD.
class Utf8ToUtf16 {
 public:
  // The most UTF-16 units that `count` bytes can give.
  static constexpr size_t MostUnits(size_t count) { return count + 1; }

  // Converts `bytes` into `out`, which holds MostUnits(count) units; returns
  // the number of units written.
  size_t Convert(const uint8_t* bytes, size_t count, wchar_t* out);

 private:
  size_t Emit(uint32_t codePoint, wchar_t* out);

  uint32_t pending_ = 0;  // the bits of the sequence in progress
  int missing_ = 0;       // continuation bytes still to come
};

}  // namespace logtally::platform
