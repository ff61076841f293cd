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
// TallyCaller, telling where the name went: its slot, kSkippedCaller for a
// name on the skip list, or 0 for a new caller left out of a full table.
inline constexpr int kSkippedCaller = -1;
int TallyCallerTellingSlot();
// TallyCaller for a name that an earlier tally put in `slot` (so not on the
// skip list): adds the call there when the slot is taken and holds
// CallerName, and tells whether it did. A tally never puts a name in two
// slots, so no other slot can hold it.
bool TallyCallerInSlot(int slot);
// Changes with each ResetCallerTable, which starts the slots and the skip
// index over: a slot or skip status learned before then no longer holds.
uint32_t CallerTableGeneration();

// Back to the start-of-run state.
void ResetCallerTable();

}  // namespace logtally
