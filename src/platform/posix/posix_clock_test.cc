/*
 * Checks the clock functions in two ways: fixed inputs with exact results for the tick and date
 * conversions, and only bounds for whatever reads the real clock. The date test changes the
 * process-wide TZ variable and puts it back before it ends.
 */
#include "platform/posix/posix_clock.h"

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "gtest/gtest.h"

namespace logtally::platform {
namespace {

TEST(PosixClockTest, TicksCountFiftyFiveMillisecondsFromMidnight) {
  struct Case {
    int hour, minute, second;
    long nanoseconds;
    uint32_t ticks;
  };
  // The leap second would be 86400999 ms, tick 1570927 by plain division, yet the expected value
  // is the day's last tick.
  const Case cases[] = {
      {0, 0, 0, 0, 0},
      {0, 0, 0, 54999999, 0},
      {0, 0, 0, 55000000, 1},
      {0, 0, 3, 25000000, 55},  // 3025 ms
      {12, 0, 0, 0, 785454},
      {23, 59, 59, 999999999, 1570909},
      {23, 59, 60, 999999999, 1570909},  // a leap second stays in the day
  };
  for (const Case& c : cases) {
    std::tm clock{};
    clock.tm_hour = c.hour;
    clock.tm_min = c.minute;
    clock.tm_sec = c.second;
    EXPECT_EQ(TicksAt(clock, c.nanoseconds), c.ticks)
        << c.hour << ":" << c.minute << ":" << c.second << "+" << c.nanoseconds
        << "ns";
  }
}

TEST(PosixClockTest, TickCountNowIsWithinTheDay) {
  EXPECT_LT(TicksSinceLocalMidnight(), kTicksPerDay);
}

TEST(PosixClockTest, LocalDateIsACalendarDate) {
  const Date date = LocalDate();
  EXPECT_GE(date.year, 2000);
  EXPECT_GE(date.month, 1);
  EXPECT_LE(date.month, 12);
  EXPECT_GE(date.day, 1);
  EXPECT_LE(date.day, 31);
}

TEST(PosixClockTest, LocalDateHoldsPast2038) {
  // Dates in UTC, so that the expected days hold in any time zone.
  const char* zone = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer from getenv.
  const std::string saved = zone == nullptr ? "" : zone;
  setenv("TZ", "UTC0", 1);
  // localtime_r need not reread TZ by itself, so tzset follows each change.
  tzset();
  struct Case {
    int64_t seconds;
    Date date;
  };
  // The last case is day 47541, 59 days after 1 January 2100; it is 1 March only because 2100 is
  // no leap year.
  const Case cases[] = {
      {2147483647, {2038, 1, 19}},  // the last second of a 32-bit time_t
      {2147483648, {2038, 1, 19}},
      {2208988800, {2040, 1, 1}},
      {4107542400, {2100, 3, 1}},
  };
  for (const Case& c : cases) {
    const Date date = LocalDateAt(static_cast<std::time_t>(c.seconds));
    EXPECT_EQ(date.year, c.date.year) << c.seconds;
    EXPECT_EQ(date.month, c.date.month) << c.seconds;
    EXPECT_EQ(date.day, c.date.day) << c.seconds;
  }
  // An unset TZ is removed again, since an empty one can select a different zone.
  if (zone == nullptr) {
    unsetenv("TZ");
  } else {
    setenv("TZ", saved.c_str(), 1);
  }
  tzset();
}

TEST(PosixClockTest, NapSleepsAtLeastAsLongAsAsked) {
  // The console's monotonic clock is coarse; the nap is measured finely.
  const auto before = std::chrono::steady_clock::now();
  NapMillis(2);
  // No upper bound, as a busy system may wake the process late.
  EXPECT_GE(std::chrono::steady_clock::now() - before,
            std::chrono::milliseconds(2));
}

}  // namespace
}  // namespace logtally::platform
