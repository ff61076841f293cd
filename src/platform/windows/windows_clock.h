// Time on Windows: the BIOS-style tick count since local midnight, naps, the
// local date and a monotonic millisecond clock.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/system_platform.h"

namespace logtally::platform {

// 55 ms ticks at `millis` milliseconds after a local midnight (any number of
// days later): the count restarts at 0 at every midnight.
uint32_t TicksAtMillis(uint64_t millis);
// The tick count now: the local time of day when first asked, carried on by
// GetTickCount64 so that the count moves steadily.
uint32_t TicksSinceLocalMidnight();

// Sleeps for about `ms` milliseconds.
void NapMillis(uint32_t ms);

Date LocalDate();

// Milliseconds from GetTickCount64.
uint64_t MonotonicMillis();

}  // namespace logtally::platform
