/*
 * Wall-clock time is broken down into local time for ticks and dates, while the pacing clock is
 * read separately and never converted to a time of day.
 */
#include "platform/posix/posix_clock.h"

#include <cerrno>

#include "platform/posix/posix_system_calls.h"

namespace logtally::platform {

static_assert(sizeof(std::time_t) >= 8,
              "dates past 2038 need a 64-bit time_t (_TIME_BITS=64, glibc 2.34 "
              "or later, on 32-bit Linux)");

namespace {

std::tm LocalTime(std::time_t seconds) {
  std::tm clock{};
  localtime_r(&seconds, &clock);
  return clock;
}

}  // namespace

uint32_t TicksAt(const std::tm& clock, long nanoseconds) {
  const uint32_t seconds =
      uint32_t((clock.tm_hour * 60 + clock.tm_min) * 60 + clock.tm_sec);
  // In a leap second, 23:59:60 makes `seconds` 86400, so the argument can reach 86400999, past an
  // ordinary day's last millisecond.
  return TicksAtMillisOfDay(uint64_t{seconds} * 1000 +
                            uint64_t(nanoseconds / 1000000));
}

uint32_t TicksSinceLocalMidnight() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return TicksAt(LocalTime(now.tv_sec), now.tv_nsec);
}

void NapMillis(uint32_t ms) {
  // 1500 ms becomes 1 s and 500000000 ns, as nanosleep rejects nanoseconds of a full second or
  // more.
  timespec remaining{time_t(ms / 1000), long(ms % 1000) * 1000000};
  // An interrupted sleep stores the unslept time in `remaining`, so each retry sleeps only the
  // rest.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

Date LocalDateAt(std::time_t seconds) {
  const std::tm clock = LocalTime(seconds);
  // tm_year counts from 1900 and tm_mon from 0: 91 and 0 give January 1991.
  return {clock.tm_year + 1900, clock.tm_mon + 1, clock.tm_mday};
}

Date LocalDate() { return LocalDateAt(std::time(nullptr)); }

uint64_t MonotonicMillis() {
  timespec now;
  // The coarse clock is read at every console change; its few milliseconds
  // of resolution are plenty for pacing refreshes 50 ms apart.
  clock_gettime(PacingClock(), &now);
  return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

}  // namespace logtally::platform
