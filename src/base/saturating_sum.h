// Sums of calls and minutes kept in 32 bits: a sum beyond the range shows
// the largest (or smallest) value instead of wrapping round.
#pragma once

#include <cstdint>

namespace logtally {

inline int32_t AddSaturating(int32_t sum, int32_t addend) {
  int32_t total;
  if (!__builtin_add_overflow(sum, addend, &total)) return total;
  // Past the range on the side of the addend's sign.
  return addend > 0 ? INT32_MAX : INT32_MIN;
}

}  // namespace logtally
