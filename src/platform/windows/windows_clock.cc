/*
 * Reads the wall clock once for the tick count and then adds the time elapsed on GetTickCount64,
 * so a later change of the system time shows in LocalDate but not in the ticks.
 */
#include "platform/windows/windows_clock.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace logtally::platform {

namespace {

constexpr uint64_t kMillisPerDay = uint64_t{24} * 60 * 60 * 1000;

uint64_t LocalMillisOfDay() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return ((uint64_t{now.wHour} * 60 + now.wMinute) * 60 + now.wSecond) * 1000 +
         now.wMilliseconds;
}

}  // namespace

uint32_t TicksAtMillis(uint64_t millis) {
  // The remainder drops whole days: 86,400,110 ms becomes 110 ms, which is tick 2.
  return TicksAtMillisOfDay(millis % kMillisPerDay);
}

uint32_t TicksSinceLocalMidnight() {
  static const uint64_t startOfDay = LocalMillisOfDay();
  static const uint64_t startTick = GetTickCount64();
  return TicksAtMillis(startOfDay + (GetTickCount64() - startTick));
}

void NapMillis(uint32_t ms) { Sleep(ms); }

Date LocalDate() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay};
}

uint64_t MonotonicMillis() { return GetTickCount64(); }

}  // namespace logtally::platform
