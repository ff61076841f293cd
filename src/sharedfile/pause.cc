/*
 * Derives a millisecond clock from the platform's ticks and waits on it in short naps.
 */
#include "sharedfile/pause.h"

#include "platform/platform.h"

namespace logtally {

namespace {
constexpr uint32_t kMillisPerTick = 55;
constexpr uint32_t kNapMillis = 10;
}  // namespace

uint32_t ClockMillis() {
  return platform::Current().TicksSinceMidnight() * kMillisPerTick;
}

void PauseMillis(uint32_t ms) {
  platform::Platform& system = platform::Current();
  system.TheConsole().Flush();
  uint32_t start = ClockMillis();
  for (;;) {
    uint32_t now = ClockMillis();
    // The clock moves in steps of 55, so 3000 ms takes 55 ticks, or 3025.
    if (now > start + ms || now < start) return;
    system.Nap(kNapMillis);
  }
}

}  // namespace logtally
