/*
 * Checks AddSaturating with sums inside the range, exactly at its ends and beyond them on both
 * sides.
 */
#include "base/saturating_sum.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace logtally {
namespace {

TEST(SaturatingSumTest, SumsStopAtTheEndsOfTheRange) {
  struct Case {
    int32_t sum;
    int32_t addend;
    int32_t expected;
  };
  // Operands of opposite sign cannot overflow, so INT32_MAX plus INT32_MIN must give -1, not a
  // limit.
  const Case cases[] = {
      {5, 7, 12},
      {5, -7, -2},
      {INT32_MAX - 1, 1, INT32_MAX},
      {INT32_MAX, 1, INT32_MAX},
      {INT32_MAX, INT32_MAX, INT32_MAX},
      {INT32_MAX, -1, INT32_MAX - 1},
      {INT32_MIN + 1, -1, INT32_MIN},
      {INT32_MIN, -1, INT32_MIN},
      {INT32_MIN, INT32_MIN, INT32_MIN},
      {INT32_MIN, 1, INT32_MIN + 1},
      {INT32_MAX, INT32_MIN, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddSaturating(c.sum, c.addend), c.expected)
        << c.sum << " + " << c.addend;
  }
}

}  // namespace
}  // namespace logtally
