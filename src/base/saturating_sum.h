// Sums of calls and minutes kept in 32 bits: a sum beyond the range shows
// the largest (or smallest) value instead of wrapping round.
#pragma once

#include <cstdint>

namespace logtally {

inline int32_t AddSaturating(int32_t sum, int32_t addend) {
  int64_t total = int64_t{sum} + addend;
  if (total > INT32_MAX) return INT32_MAX;
  if (total < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(total);
}

}  // namespace logtally
