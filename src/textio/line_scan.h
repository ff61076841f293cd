// The two moves of reading a text line out of a buffer: finding where its
// text ends (a CR, an LF or the end mark 26) sixteen bytes at a time, and
// copying the kept part, up to a few dozen bytes, in sixteen-byte moves.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/byte_blocks.h"
#include "base/byte_scan.h"
#include "base/dos_text.h"

namespace logtally {

inline bool EndsLineText(uint8_t byte) {
  return byte == kCarriageReturn || byte == kLineFeed || byte == kEndOfFileMark;
}

namespace line_scan_detail {

// Bit i is set when byte i of the sixteen at `bytes` is 26 or less: a
// superset of the bytes that end line text, which are all below 27.
inline uint32_t LowBytes16(const uint8_t* bytes) {
  return BytesAtMost16(bytes, kEndOfFileMark);
}

// The index of the first byte that ends line text among the candidates
// `bits` of the sixteen at `bytes + at`, or kNone when none does.
inline constexpr size_t kNone = ~size_t{0};
// The candidates are all below 27, so one shift of a mask of the three line
// end bytes tells them apart.
inline constexpr uint32_t kLineEndBits =
    (1u << kLineFeed) | (1u << kCarriageReturn) | (1u << kEndOfFileMark);
inline size_t FirstLineEnd(const uint8_t* bytes, size_t at, uint32_t bits) {
  while (bits != 0) {
    size_t index = at + static_cast<size_t>(std::countr_zero(bits));
    if ((kLineEndBits >> bytes[index]) & 1u) return index;
    bits &= bits - 1;
  }
  return kNone;
}

}  // namespace line_scan_detail

// The index of the first CR, LF or 26 in `bytes[0..count)`, or `count`.
// `readable` (at least `count`) bytes may be loaded: whole blocks of sixteen
// are read past `count` while they stay within it, and what they hold
// there is ignored.
inline size_t LineTextLength(const uint8_t* bytes, size_t count,
                             size_t readable) {
  using line_scan_detail::FirstLineEnd;
  using line_scan_detail::kNone;
  using line_scan_detail::LowBytes16;
  // Blocks that start before `count` and end within `readable`.
  size_t blocksEnd = readable >= 16 ? readable - 15 : 0;
  if (blocksEnd > count) blocksEnd = count;
  size_t i = 0;
  for (; i < blocksEnd; i += 16) {
    uint32_t bits = LowBytes16(bytes + i);
    if (bits == 0) continue;
    size_t at = FirstLineEnd(bytes, i, bits);
    if (at != kNone) return at < count ? at : count;
  }
  if (i >= count) return count;
  if (count >= 16) {
    // The last sixteen bytes, overlapping bytes already passed over (which
    // hold no line end), so a hit lies at or after i.
    size_t from = count - 16;
    size_t at = FirstLineEnd(bytes, from, LowBytes16(bytes + from));
    return at != kNone ? at : count;
  }
  for (; i < count; ++i) {
    if (EndsLineText(bytes[i])) return i;
  }
  return count;
}

// The index of the first CR, LF or 26 among the kLineSpan bytes at
// `bytes`, all of which may be loaded, or kNoLineEnd when there is none.
inline constexpr size_t kLineSpan = 96;
inline constexpr size_t kNoLineEnd = ~size_t{0};
inline size_t LineTextLengthInSpan(const uint8_t* bytes) {
  using line_scan_detail::FirstLineEnd;
  using line_scan_detail::kNone;
  using line_scan_detail::LowBytes16;
  static_assert(kNone == kNoLineEnd);
  // Most lines end within their first 32 bytes: those two blocks at once.
  const uint32_t firstBits = LowBytes16(bytes) | LowBytes16(bytes + 16) << 16;
  if (firstBits != 0) {
    size_t at = FirstLineEnd(bytes, 0, firstBits);
    if (at != kNone) return at;
  }
  // Unrolled: the loop's own count and test cost as much as a block's.
#pragma GCC unroll 4
  for (size_t i = 32; i < kLineSpan; i += 16) {
    uint32_t bits = LowBytes16(bytes + i);
    if (bits == 0) continue;
    size_t at = FirstLineEnd(bytes, i, bits);
    if (at != kNone) return at;
  }
  return kNoLineEnd;
}

// The rule of line ends, in one place, where `at` ends line text (a CR, an
// LF or 26, as the scans above find) and the byte after it is there too:
// how many bytes the line end takes, 2 for CR LF, 1 for a lone CR or an LF,
// 0 for the end mark 26 (it ends the input, not the line). The two bytes
// are read as one word.
inline size_t LineEndLengthAfterText(const uint8_t* at) {
  constexpr uint16_t kCrLf = std::endian::native == std::endian::little
                                 ? kCarriageReturn | kLineFeed << 8
                                 : kCarriageReturn << 8 | kLineFeed;
  const uint16_t pair = LoadWord16(at);
  if (at[0] == kEndOfFileMark) return 0;
  return 1 + static_cast<size_t>(pair == kCrLf);
}

// LineEndLengthAfterText at any byte: 0 for one that ends no line text.
inline size_t BufferedLineEndLength(const uint8_t* at) {
  return EndsLineText(at[0]) ? LineEndLengthAfterText(at) : 0;
}

// BufferedLineEndLength among the `available` (at least one) bytes at `at`:
// kLineEndSplit when a CR is the last of them, since an LF that comes next,
// after a refill, still belongs to it.
inline constexpr size_t kLineEndSplit = ~size_t{0};
inline size_t LineEndLength(const uint8_t* at, size_t available) {
  if (at[0] == kCarriageReturn && available < 2) return kLineEndSplit;
  return BufferedLineEndLength(at);
}

inline constexpr size_t kLineCopyWidth = 80;

// Copies at least the first `count` (at most 80) of the 80 bytes at
// `source`: two sixteen-byte moves for a count up to 32, else all 80.
inline void CopyLineBlocks(void* destination, const void* source,
                           size_t count) {
  auto* to = static_cast<uint8_t*>(destination);
  const auto* from = static_cast<const uint8_t*>(source);
  std::memcpy(to, from, 16);
  std::memcpy(to + 16, from + 16, 16);
  if (count <= 32) return;
  for (size_t i = 32; i < kLineCopyWidth; i += 16) {
    std::memcpy(to + i, from + i, 16);
  }
}

// Copies `count` bytes between runs that do not overlap.
inline void CopyLineText(void* destination, const void* source, size_t count) {
  auto* to = static_cast<uint8_t*>(destination);
  const auto* from = static_cast<const uint8_t*>(source);
  if (count >= 16) {
    for (size_t i = 0; i + 16 < count; i += 16)
      std::memcpy(to + i, from + i, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else {
    for (size_t i = 0; i < count; ++i) to[i] = from[i];
  }
}

}  // namespace logtally
