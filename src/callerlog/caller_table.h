// Today's callers: one entry per distinct name, in the order of first calls,
// with the place of the first counted call and the sums of calls and minutes.
#pragma once

#include <cstdint>

#include "base/bounded_string.h"
#include "callerlog/config.h"

namespace logtally {

inline constexpr int kCallerSlots = 200;

struct CallerEntry {
  BoundedString<kNameWidth> Name;
  BoundedString<kNameWidth> Place;
  int32_t Calls = 0;
  int32_t Minutes = 0;
};

// Slot `slot` (1 to 200) of the table; slots 1 to NextSlot - 1 hold
// callers.
const CallerEntry& CallerInSlot(int slot);
// The slot the next new caller takes: 1 + the number of callers, or 0 when
// no log was read.
int16_t NextSlot();
// New callers met while all slots were taken.
int32_t LeftOutCallers();

// Back to the start-of-run state: no caller, NextSlot 0.
void ResetCallerTable();
// The reading pass begins: the table is empty and NextSlot 1, so that
// callers are taken.
void StartCallerTable();
// Folds CallerName, CallerPlace and CallMinutes into the table, unless the
// name is on the skip list, which stays as it is from the first tally after
// a reset on.
void TallyCaller();
// TallyCaller for `calls` calls (1 or more) of `minutes` minutes in all:
// the sums a table holds after them.
void TallyCalls(int32_t calls, int32_t minutes);

}  // namespace logtally
