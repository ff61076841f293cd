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
  // Slot 0 is never used: a slot's entry is at its number, with no
  // subtraction on the way.
  CallerEntry slots[kCallerSlots + 1];
  int16_t NextSlot = 0;
  int32_t leftOutCallers = 0;
  NameIndexRecord index;
  bool skipNamesIndexed = false;
  CallerEntry& operator[](int slot) { return slots[slot]; }
};
RunRecord<CallerTableRecord, RecordStart::kReading> table;

using Name = BoundedString<kNameWidth>;

// Exact equality. A name of 25 characters (as the caller fields and the
// skip names always hold but the empty one) is compared as two overlapping
// sixteen-byte blocks; `kFullWidth` says that `name` holds 25.
template <bool kFullWidth>
bool SameName(const Name& listed, const Name& name) {
  if (!kFullWidth || listed.Length() != kNameWidth) return listed == name;
  constexpr int kSecondBlock = kNameWidth - 16;
  return SameTwoBlocks16(listed.View().data(), name.View().data(),
                         kSecondBlock);
}

template <bool kFullWidth>
uint32_t HashOf(const Name& name) {
  if constexpr (kFullWidth) return FullNameHash(name.View().data());
  return NameHash(name.View());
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

void AddCalls(CallerEntry& entry, int32_t calls, int32_t minutes) {
  entry.Calls = AddSaturating(entry.Calls, calls);
  entry.Minutes = AddSaturating(entry.Minutes, minutes);
}

// A name on neither list takes the next slot, or counts as left out when
// every slot is taken. Out of line: most tallies are of callers the table
// holds already.
[[gnu::noinline]] void TakeNewCaller(const Name& name, uint32_t hash,
                                     int32_t calls, int32_t minutes) {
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

// Adds the calls to the name's entry in the table; else takes it as a new
// caller unless it is on the skip list. The search keeps the entry it
// compared (`held`), so that the sums are added there without forming its
// address from the slot again; `found` still tells a skip name (below 0)
// from a name on neither list (0).
template <bool kFullWidth>
void TallyName(const Name& name, int32_t calls, int32_t minutes) {
  const uint32_t hash = HashOf<kFullWidth>(name);
  CallerEntry* held = nullptr;
  const int found = FindInIndex(table->index, hash, [&](int slot) {
    if (slot < 0) return SameName<kFullWidth>(SkipList()[-slot], name);
    CallerEntry& entry = (*table)[slot];
    if (!SameName<kFullWidth>(entry.Name, name)) return false;
    held = &entry;
    return true;
  });
  if (held != nullptr) {
    AddCalls(*held, calls, minutes);
    return;
  }
  if (found == 0) TakeNewCaller(name, hash, calls, minutes);
}

// A name of another length than 25: only one set without a log can be.
[[gnu::noinline]] void TallyNameOfAnyWidth(const Name& name, int32_t calls,
                                           int32_t minutes) {
  TallyName<false>(name, calls, minutes);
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
  if (!table->skipNamesIndexed) IndexSkipNames();
  const Name& name = CallerNameField();
  if (name.Length() != kNameWidth) {
    TallyNameOfAnyWidth(name, calls, minutes);
    return;
  }
  TallyName<true>(name, calls, minutes);
}

}  // namespace logtally
