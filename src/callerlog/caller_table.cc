#include "callerlog/caller_table.h"

#include "callerlog/caller_fields.h"

namespace logtally {

namespace {

CallerTableRecord callerTable;
int16_t nextSlot = 0;
int32_t leftOutCallers = 0;

bool OnSkipList(const BoundedString<kNameWidth>& name) {
  SkipListRecord& skipList = SkipList();
  for (int slot = 1; slot <= kSkipSlots; ++slot) {
    if (skipList[slot] == name) return true;
    if (skipList[slot].Empty()) return false;
  }
  return false;
}

// Saturating, so a day of more calls or minutes than 32 bits can hold shows
// the largest value rather than wrapping to a negative one.
int32_t AddSaturating(int32_t sum, int32_t addend) {
  int64_t total = int64_t{sum} + addend;
  if (total > INT32_MAX) return INT32_MAX;
  if (total < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(total);
}

}  // namespace

CallerTableRecord& CallerTable() { return callerTable; }
int16_t& NextSlot() { return nextSlot; }
int32_t& LeftOutCallers() { return leftOutCallers; }

void TallyCaller() {
  const CallerFieldsRecord& fields = CallerFields();
  if (OnSkipList(fields.CallerName)) return;
  for (int slot = 1; slot < nextSlot; ++slot) {
    CallerEntry& entry = callerTable[slot];
    if (entry.Name == fields.CallerName) {
      entry.Calls = AddSaturating(entry.Calls, 1);
      entry.Minutes = AddSaturating(entry.Minutes, fields.CallMinutes);
      return;
    }
  }
  if (nextSlot < 1 || nextSlot > kCallerSlots) {
    ++leftOutCallers;
    return;
  }
  CallerEntry& entry = callerTable[nextSlot];
  entry.Name = fields.CallerName;
  entry.Place = fields.CallerPlace;
  entry.Calls = 1;
  entry.Minutes = fields.CallMinutes;
  ++nextSlot;
}

void ResetCallerTable() {
  callerTable = CallerTableRecord{};
  nextSlot = 0;
  leftOutCallers = 0;
}

}  // namespace logtally
