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

// Slots numbered 1 to 200; slots 1 to NextSlot - 1 hold callers.
struct CallerTableRecord {
  CallerEntry slots[kCallerSlots];
  CallerEntry& operator[](int slot) { return slots[slot - 1]; }
};

CallerTableRecord& CallerTable();
// The slot the next new caller takes: 1 + the number of callers, or 0 when
// no log was read.
int16_t& NextSlot();
// New callers met while all slots were taken.
int32_t& LeftOutCallers();

// Folds CallerName, CallerPlace and CallMinutes into the table, unless the
// name is on the skip list.
void TallyCaller();

// Back to the start-of-run state.
void ResetCallerTable();

}  // namespace logtally
