// The tick count since local midnight and the local date on Windows.
#include "platform/windows/windows_clock.h"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace logtally::platform {
namespace {

constexpr uint64_t kDay = uint64_t{24} * 60 * 60 * 1000;

// A day is no whole number of ticks: 86,400,000 / 55 leaves 5 ms over, so the last tick,
// 1,570,909, lasts only those 5 ms before the count restarts at 0.
TEST(WindowsClock, CountsTicksOf55MsThatRestartAtMidnight) {
  const struct {
    uint64_t millis;
    uint32_t ticks;
  } cases[] = {
      {0, 0},
      {54, 0},
      {55, 1},
      {3025, 55},
      {kDay / 2, 785454},
      {kDay - 1, kTicksPerDay - 1},
      {kDay, 0},
      {3 * kDay + 110, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TicksAtMillis(c.millis), c.ticks) << c.millis << " ms";
  }
}

TEST(WindowsClock, TheTickCountFollowsTheLocalTimeOfDay) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const uint64_t millis =
      ((uint64_t{now.wHour} * 60 + now.wMinute) * 60 + now.wSecond) * 1000 +
      now.wMilliseconds;
  const int64_t ticks = TicksSinceLocalMidnight();
  const int64_t expected = int64_t(millis / 55);
  // A second's worth of ticks either way, or the two reads fell on either
  // side of midnight.
  const int64_t apart = ticks > expected ? ticks - expected : expected - ticks;
  // 19 ticks are 1,045 ms. If the clock was read as 23:59:59.999 and the ticks just after
  // midnight, `expected` is 1,570,909 against 0; that distance is close to a whole day, which the
  // second condition accepts.
  EXPECT_TRUE(apart <= 19 || apart >= int64_t(kTicksPerDay) - 19)
      << ticks << " ticks against " << expected;
}

TEST(WindowsClock, TheDateIsTheLocalDate) {
  SYSTEMTIME before;
  GetLocalTime(&before);
  // The date is read between two readings of the clock, so if midnight passes during the test it
  // still equals one of them.
  const Date date = LocalDate();
  SYSTEMTIME after;
  GetLocalTime(&after);
  const bool matchesBefore = date.year == before.wYear &&
                             date.month == before.wMonth &&
                             date.day == before.wDay;
  const bool matchesAfter = date.year == after.wYear &&
                            date.month == after.wMonth &&
                            date.day == after.wDay;
  EXPECT_TRUE(matchesBefore || matchesAfter);
}

}  // namespace
}  // namespace logtally::platform
