// The short runs of bytes that every log line and console text goes
// through, where a library call costs more than the work: loading words at
// any alignment, finding the first of two byte values eight bytes at a
// time, and copying up to 32 bytes with a few fixed-size moves.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace logtally {

// The word at `bytes`, at any alignment, in the machine's byte order.
inline uint64_t LoadWord64(const void* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}
inline uint16_t LoadWord16(const void* bytes) {
  uint16_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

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
    // The first match among the 8 bytes at `at`, or 8 when there is none.
    auto firstHit = [&](size_t at) -> size_t {
      const uint64_t word = LoadWord64(bytes + at);
      uint64_t xa = word ^ repeatedA;
      uint64_t xb = word ^ repeatedB;
      // A zero byte in xa or xb marks a match; the lowest flag is exact.
      uint64_t hits =
          ((xa - kOnes) & ~xa & kHighs) | ((xb - kOnes) & ~xb & kHighs);
      return hits == 0 ? 8 : static_cast<size_t>(std::countr_zero(hits) / 8);
    };
    for (; i + 8 <= count; i += 8) {
      size_t hit = firstHit(i);
      if (hit < 8) return i + hit;
    }
    // The last bytes as one word that overlaps bytes already passed over,
    // which hold no match, so any match it shows lies at or after i.
    if (i < count && count >= 8) {
      size_t hit = firstHit(count - 8);
      return hit < 8 ? count - 8 + hit : count;
    }
  }
  for (; i < count; ++i) {
    if (bytes[i] == a || bytes[i] == b) return i;
  }
  return count;
}

// True when the `count` bytes at `a` and `b` are the same, compared eight
// at a time.
inline bool SameBytes(const void* a, const void* b, size_t count) {
  const auto* left = static_cast<const uint8_t*>(a);
  const auto* right = static_cast<const uint8_t*>(b);
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    if (LoadWord64(left + i) != LoadWord64(right + i)) return false;
  }
  for (; i < count; ++i) {
    if (left[i] != right[i]) return false;
  }
  return true;
}

// Copies `count` bytes; the runs do not overlap.
inline void CopyBytes(void* destination, const void* source, size_t count) {
  auto* to = static_cast<uint8_t*>(destination);
  const auto* from = static_cast<const uint8_t*>(source);
  if (count >= 16 && count <= 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8 && count < 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count < 8) {
    for (size_t i = 0; i < count; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, count);
  }
}

}  // namespace logtally
