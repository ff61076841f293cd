// Finding the first of two byte values in a short run of bytes, eight bytes
// at a time: log lines and console texts are scanned for their line ends
// once per line, where a library search call costs more than the scan.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace logtally {

// The index of the first byte of `bytes[0..count)` equal to `a` or `b`, or
// `count` when there is none.
inline size_t FindEitherByte(const uint8_t* bytes, size_t count, uint8_t a,
                             uint8_t b) {
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    const uint64_t repeatedA = kOnes * a;
    const uint64_t repeatedB = kOnes * b;
    for (; i + 8 <= count; i += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      uint64_t xa = word ^ repeatedA;
      uint64_t xb = word ^ repeatedB;
      // A zero byte in xa or xb marks a match; the lowest flag is exact.
      uint64_t hits = ((xa - kOnes) & ~xa & kHighs) |
                      ((xb - kOnes) & ~xb & kHighs);
      if (hits != 0) {
        return i + static_cast<size_t>(std::countr_zero(hits) / 8);
      }
    }
  }
  for (; i < count; ++i) {
    if (bytes[i] == a || bytes[i] == b) return i;
  }
  return count;
}

}  // namespace logtally
