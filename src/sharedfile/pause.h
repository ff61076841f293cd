// The clock in milliseconds since midnight and the pause after an error
// report, which ends after the given time or when the clock restarts at
// midnight, and never hangs.
#pragma once

#include <cstdint>

namespace logtally {

// The tick count since midnight times 55.
uint32_t ClockMillis();
// Waits until the clock passes start + ms, or until it restarts at midnight.
// The console is brought up to date first; the wait sleeps between reads.
void PauseMillis(uint32_t ms);

}  // namespace logtally
