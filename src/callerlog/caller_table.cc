#include "callerlog/caller_table.h"

#include "base/byte_scan.h"
#include "base/saturating_sum.h"
#include "callerlog/caller_fields.h"

namespace logtally {

namespace {

CallerTableRecord callerTable;
int16_t nextSlot = 0;
int32_t leftOutCallers = 0;

using Name = BoundedString<kNameWidth>;

// Exact equality over the whole 25 characters. Names always hold 25, so the
// comparison is one of fixed width, tried on the first character first.
bool SameName(const Name& a, const Name& b) {
  if (a.Length() != kNameWidth || b.Length() != kNameWidth) return a == b;
  return a.View()[0] == b.View()[0] &&
         SameBytes(a.View().data(), b.View().data(), kNameWidth);
}

bool OnSkipList(const Name& name) {
  SkipListRecord& skipList = SkipList();
  // ReadConfig fills the slots from 1 on without a gap: an empty one ends it.
  for (int slot = 1; slot <= kSkipSlots; ++slot) {
    if (SameName(skipList[slot], name)) return true;
    if (skipList[slot].Empty()) return false;
  }
  return false;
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
    if (SameName(entry.Name, fields.CallerName)) {
      entry.Calls = AddSaturating(entry.Calls, 1);
      entry.Minutes = AddSaturating(entry.Minutes, fields.CallMinutes);
      return;
    }
  }
  // Below 1 only outside a reading pass, which starts NextSlot at 1.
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
