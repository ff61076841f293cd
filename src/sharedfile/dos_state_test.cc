/*
 * Checks both ways a pause can end, by time passed and by the clock restarting.
 */
#include "sharedfile/dos_state.h"

#include "testing/fake_platform_fixture.h"

namespace logtally {
namespace {

class PauseMillisTest : public FakePlatformTest {};

TEST_F(PauseMillisTest, APauseOfThreeSecondsEndsAtTheFiftyFifthTick) {
  fake.SetMillisSinceMidnight(uint64_t{1000} * 55);
  PauseMillis(3000);
  // From 55000 the limit is 58000: tick 1054 gives 57970, and tick 1055 gives 58025, the first
  // value beyond it.
  EXPECT_EQ(ClockMillis(), (1000 + 55) * 55u);
}

TEST_F(PauseMillisTest, APauseEndsEarlyWhenTheClockRestartsAtMidnight) {
  fake.SetMillisSinceMidnight(24ull * 3600 * 1000 - 1000);
  PauseMillis(3000);
  EXPECT_LT(ClockMillis(), 100u);
  EXPECT_LT(fake.NappedMillis(), 1100u);
}

}  // namespace
}  // namespace logtally
