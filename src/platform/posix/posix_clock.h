// Time on POSIX: the BIOS-style tick count since local midnight, naps, the
// local date and a monotonic millisecond clock.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/platform.h"
#include "platform/system_platform.h"

namespace logtally::platform {

// 55 ms ticks since midnight of the local time `clock` (seconds may be 60
// in a leap second), plus `nanoseconds` into the second; always below
// kTicksPerDay.
uint32_t TicksAt(const std::tm& clock, long nanoseconds);
// The tick count now.
uint32_t TicksSinceLocalMidnight();

// Sleeps for `ms` milliseconds, going on after signals.
void NapMillis(uint32_t ms);

// The local date at `seconds` since the epoch, and now.
Date LocalDateAt(std::time_t seconds);
Date LocalDate();

// Milliseconds from CLOCK_MONOTONIC.
uint64_t MonotonicMillis();

}  // namespace logtally::platform
