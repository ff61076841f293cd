// Tests and moves of sixteen bytes at a time, the program's only vector code:
// SSE2 where the target has it, unless the build asks for the plain code in
// its place (LOGTALLY_NO_VECTOR_CODE), which every machine runs and which
// the same tests then cover.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(LOGTALLY_NO_VECTOR_CODE)
#define LOGTALLY_SSE2 1
#include <emmintrin.h>
#else
#define LOGTALLY_SSE2 0
#endif

namespace logtally {

#if LOGTALLY_SSE2
namespace byte_blocks_detail {
inline __m128i Load16(const void* from) {
  return _mm_loadu_si128(static_cast<const __m128i*>(from));
}
}  // namespace byte_blocks_detail
#endif

// Bit i is set when byte i of the sixteen at `bytes` equals `value`.
inline uint32_t EqualBytes16(const uint8_t* bytes, uint8_t value) {
#if LOGTALLY_SSE2
  const __m128i word = byte_blocks_detail::Load16(bytes);
  const __m128i same =
      _mm_cmpeq_epi8(word, _mm_set1_epi8(static_cast<char>(value)));
  return static_cast<uint32_t>(_mm_movemask_epi8(same));
#else
  uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    if (bytes[i] == value) bits |= 1u << i;
  }
  return bits;
#endif
}

// Bit i is set when byte i of the sixteen at `bytes` is `limit` or less.
inline uint32_t BytesAtMost16(const uint8_t* bytes, uint8_t limit) {
#if LOGTALLY_SSE2
  // A byte of `limit` or less leaves `limit` the larger of the two: one
  // constant, which a loop keeps in a register.
  const __m128i top = _mm_set1_epi8(static_cast<char>(limit));
  const __m128i word = byte_blocks_detail::Load16(bytes);
  const __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(word, top), top);
  return static_cast<uint32_t>(_mm_movemask_epi8(low));
#else
  uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    if (bytes[i] <= limit) bits |= 1u << i;
  }
  return bits;
#endif
}

// True when the sixteen bytes at `a` and at `b` are the same, and the
// sixteen at `a + second` and `b + second` too.
inline bool SameTwoBlocks16(const char* a, const char* b, int second) {
#if LOGTALLY_SSE2
  auto same = [&](int at) {
    using byte_blocks_detail::Load16;
    return _mm_cmpeq_epi8(Load16(a + at), Load16(b + at));
  };
  return _mm_movemask_epi8(_mm_and_si128(same(0), same(second))) == 0xFFFF;
#else
  return std::memcmp(a, b, 16) == 0 &&
         std::memcmp(a + second, b + second, 16) == 0;
#endif
}

// Writes the sixteen bytes at `from`, each kept where `keep` holds 0xFF and
// cleared where it holds 0, combined (or) with the sixteen of `fill`, to
// `to`.
inline void KeepAndFill16(char* to, const char* from, const uint8_t* keep,
                          const uint8_t* fill) {
#if LOGTALLY_SSE2
  using byte_blocks_detail::Load16;
  const __m128i bytes = _mm_and_si128(Load16(keep), Load16(from));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_or_si128(bytes, Load16(fill)));
#else
  char block[16];
  for (int i = 0; i < 16; ++i) {
    block[i] =
        static_cast<char>((keep[i] & static_cast<uint8_t>(from[i])) | fill[i]);
  }
  std::memcpy(to, block, 16);
#endif
}

}  // namespace logtally
