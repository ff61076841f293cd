#include "callerlog/caller_table.h"

#include <cstdint>

#include "base/byte_blocks.h"
#include "base/run_record.h"
#include "base/saturating_sum.h"
#include "callerlog/caller_fields.h"

namespace logtally {

namespace {

// Slots numbered from 1. The index holds every name of the table as its
// slot, and every skip name as its skip slot negated, built on the first
// tally after a reset: the skip list is read before the reading pass.
struct CallerTableRecord {
  CallerEntry slots[kCallerSlots];
  int16_t NextSlot = 0;
  int32_t leftOutCallers = 0;
  NameIndexRecord index;
  bool skipNamesIndexed = false;
  CallerEntry& operator[](int slot) { return slots[slot - 1]; }
};
RunRecord<CallerTableRecord, RecordStart::kReading> table;

using Name = BoundedString<kNameWidth>;

// Exact equality over the whole 25 characters. Names always hold 25, so the
// comparison is one of two overlapping sixteen-byte blocks.
bool SameName(const Name& a, const Name& b) {
  if (a.Length() != kNameWidth || b.Length() != kNameWidth) return a == b;
  constexpr int kSecondBlock = kNameWidth - 16;
  return SameTwoBlocks16(a.View().data(), b.View().data(), kSecondBlock);
}

[[gnu::noinline]] void IndexSkipNames() {
  const SkipListRecord& skipList = SkipList();
  // ReadConfig fills the slots from 1 on without a gap: an empty one ends
  // the list, and is itself a name on it (the empty one).
  for (int slot = 1; slot <= kSkipSlots; ++slot) {
    AddToIndex(table->index, NameHash(skipList[slot].View()), -slot);
    if (skipList[slot].Empty()) break;
  }
  table->skipNamesIndexed = true;
}

// The name's slot in the table, its skip slot negated, or 0 when it is on
// neither.
int FindName(const Name& name, uint32_t hash) {
  if (!table->skipNamesIndexed) IndexSkipNames();
  return FindInIndex(table->index, hash, [&](int slot) {
    return SameName(slot > 0 ? (*table)[slot].Name : SkipList()[-slot], name);
  });
}

void AddCalls(CallerEntry& entry, int32_t calls, int32_t minutes) {
  entry.Calls = AddSaturating(entry.Calls, calls);
  entry.Minutes = AddSaturating(entry.Minutes, minutes);
}

}  // namespace

bool AddToIndex(NameIndexRecord& index, uint32_t hash, int slot) {
  if (index.names >= kNameIndexCapacity) return false;
  uint32_t at = hash;
  while (index.buckets[at % kNameIndexBuckets] != 0) ++at;
  index.buckets[at % kNameIndexBuckets] = static_cast<int16_t>(slot);
  ++index.names;
  return true;
}

const CallerEntry& CallerInSlot(int slot) { return (*table)[slot]; }
int16_t NextSlot() { return table->NextSlot; }
int32_t LeftOutCallers() { return table->leftOutCallers; }

void ResetCallerTable() { *table = CallerTableRecord{}; }
void StartCallerTable() {
  *table = CallerTableRecord{};
  table->NextSlot = 1;
}

void TallyCaller() { TallyCalls(1, CallMinutesField()); }

void TallyCalls(int32_t calls, int32_t minutes) {
  const Name& name = CallerNameField();
  const uint32_t hash = NameHash(name.View());
  const int found = FindName(name, hash);
  if (found < 0) return;
  if (found > 0) {
    AddCalls((*table)[found], calls, minutes);
    return;
  }
  // Below 1 only outside a reading pass, which starts NextSlot at 1.
  if (table->NextSlot < 1 || table->NextSlot > kCallerSlots) {
    ++table->leftOutCallers;
    return;
  }
  CallerEntry& entry = (*table)[table->NextSlot];
  entry.Name = name;
  entry.Place = CallerPlaceField();
  entry.Calls = calls;
  entry.Minutes = minutes;
  AddToIndex(table->index, hash, table->NextSlot);
  ++table->NextSlot;
}

}  // namespace logtally
