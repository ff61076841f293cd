#include "callerlog/caller_table.h"

#include <cstdint>
#include <cstring>

#include "base/saturating_sum.h"
#include "callerlog/caller_fields.h"
#include "callerlog/name_index.h"

namespace logtally {

namespace {

CallerTableRecord callerTable;
int16_t nextSlot = 0;
int32_t leftOutCallers = 0;
uint32_t generation = 0;

// The callers' names by hash: slots 1 to callerIndex.names are in it.
NameIndexRecord callerIndex;
// The skip names by hash, built on the first tally after a reset: the skip
// list is read before the reading pass and stays as it is during it.
struct SkipIndexRecord {
  NameIndexRecord index;
  bool built = false;
};
SkipIndexRecord skipIndex;

using Name = BoundedString<kNameWidth>;

uint64_t WordAt(const char* chars) {
  uint64_t word;
  std::memcpy(&word, chars, sizeof word);
  return word;
}

// Exact equality over the whole 25 characters. Names always hold 25, so the
// comparison is one of four fixed words (the last overlapping the third).
bool SameName(const Name& a, const Name& b) {
  if (a.Length() != kNameWidth || b.Length() != kNameWidth) return a == b;
  const char* x = a.View().data();
  const char* y = b.View().data();
  return ((WordAt(x) ^ WordAt(y)) | (WordAt(x + 8) ^ WordAt(y + 8)) |
          (WordAt(x + 16) ^ WordAt(y + 16)) |
          (WordAt(x + 17) ^ WordAt(y + 17))) == 0;
}

void BuildSkipIndex() {
  SkipListRecord& skipList = SkipList();
  skipIndex.index = NameIndexRecord{};
  // ReadConfig fills the slots from 1 on without a gap: an empty one ends
  // the list, and is itself a name on it (the empty one).
  for (int slot = 1; slot <= kSkipSlots; ++slot) {
    AddToIndex(skipIndex.index, NameHash(skipList[slot].View()), slot);
    if (skipList[slot].Empty()) break;
  }
  skipIndex.built = true;
}

bool OnSkipList(const Name& name, uint32_t hash) {
  if (!skipIndex.built) BuildSkipIndex();
  SkipListRecord& skipList = SkipList();
  return FindInIndex(skipIndex.index, hash, [&](int slot) {
           return SameName(skipList[slot], name);
         }) != 0;
}

// Brings the caller index up to the table's slots 1 to NextSlot - 1, which
// tests and the reading pass may set directly.
void CatchUpCallerIndex() {
  const int callers = nextSlot - 1;
  if (callers == callerIndex.names) return;
  if (callers < callerIndex.names) callerIndex = NameIndexRecord{};
  for (int slot = callerIndex.names + 1; slot <= callers; ++slot) {
    AddToIndex(callerIndex, NameHash(callerTable[slot].Name.View()), slot);
  }
}

void AddCall(CallerEntry& entry, int16_t minutes) {
  entry.Calls = AddSaturating(entry.Calls, 1);
  entry.Minutes = AddSaturating(entry.Minutes, minutes);
}

}  // namespace

CallerTableRecord& CallerTable() { return callerTable; }
int16_t& NextSlot() { return nextSlot; }
int32_t& LeftOutCallers() { return leftOutCallers; }

int TallyCallerTellingSlot() {
  const CallerFieldsRecord& fields = CallerFields();
  const uint32_t hash = NameHash(fields.CallerName.View());
  if (OnSkipList(fields.CallerName, hash)) return kSkippedCaller;
  CatchUpCallerIndex();
  const int found = FindInIndex(callerIndex, hash, [&](int slot) {
    return SameName(callerTable[slot].Name, fields.CallerName);
  });
  if (found != 0) {
    AddCall(callerTable[found], fields.CallMinutes);
    return found;
  }
  // Below 1 only outside a reading pass, which starts NextSlot at 1.
  if (nextSlot < 1 || nextSlot > kCallerSlots) {
    ++leftOutCallers;
    return 0;
  }
  CallerEntry& entry = callerTable[nextSlot];
  entry.Name = fields.CallerName;
  entry.Place = fields.CallerPlace;
  entry.Calls = 1;
  entry.Minutes = fields.CallMinutes;
  AddToIndex(callerIndex, hash, nextSlot);
  return nextSlot++;
}

void TallyCaller() { TallyCallerTellingSlot(); }

bool TallyCallerInSlot(int slot) {
  if (slot < 1 || slot >= nextSlot) return false;
  const CallerFieldsRecord& fields = CallerFields();
  CallerEntry& entry = callerTable[slot];
  if (!SameName(entry.Name, fields.CallerName)) return false;
  AddCall(entry, fields.CallMinutes);
  return true;
}

uint32_t CallerTableGeneration() { return generation; }

void ResetCallerTable() {
  callerTable = CallerTableRecord{};
  nextSlot = 0;
  leftOutCallers = 0;
  callerIndex = NameIndexRecord{};
  skipIndex = SkipIndexRecord{};
  ++generation;
}

}  // namespace logtally
