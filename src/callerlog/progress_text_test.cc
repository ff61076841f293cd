/*
 * Checks one object against known decimals, so digits left by each call feed the next.
 */
#include "callerlog/progress_text.h"

#include <gtest/gtest.h>

#include <string>

namespace logtally {
namespace {

TEST(ProgressTextTest, StepsAndJumpsGiveTheDecimalCounter) {
  ProgressText progress;
  for (int64_t counter = 0; counter <= 10010; ++counter) {
    ASSERT_EQ(progress.For(counter), "Line #" + std::to_string(counter));
  }
  EXPECT_EQ(progress.For(99999), "Line #99999");
  // A step by one from all nines: StepDigits returns false and the longer number is formatted
  // anew.
  EXPECT_EQ(progress.For(100000), "Line #100000");
  EXPECT_EQ(progress.For(7), "Line #7");
  EXPECT_EQ(progress.For(32768), "Line #32768");
}

}  // namespace
}  // namespace logtally
