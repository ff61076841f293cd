// Sums of calls and minutes kept in 32 bits: a sum beyond the range shows
// the largest (or smallest) value instead of wrapping round.
#pragma once

#include <cstdint>

namespace logtally {

inline int32_t AddSaturating(int32_t sum, int32_t addend) {
  int32_t total;
  const bool past = __builtin_add_overflow(sum, addend, &total);
  // Past the range on the side of the addend's sign: INT32_MAX, or one more
  // (INT32_MIN) for a negative addend, from its sign bit.
  const auto bound =
      static_cast<int32_t>(0x7FFFFFFFu + (static_cast<uint32_t>(addend) >> 31));
  return past ? bound : total;
}

}  // namespace logtally
