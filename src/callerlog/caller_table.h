// Today's callers: one entry per distinct name, in the order of first calls,
// with the place of the first counted call and the sums of calls and minutes.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bounded_string.h"
#include "base/byte_scan.h"
#include "callerlog/config.h"

namespace logtally {

inline constexpr int kCallerSlots = 200;

// 64 bytes, so that a slot's address is its number shifted.
struct alignas(64) CallerEntry {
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

// The index over the names of the table and of the skip list: a fixed-size
// hash table of slot numbers (the table's signed one way, the skip list's
// the other), found by open addressing, so that a name is looked up with
// one hash and about one comparison. The caller compares the names.

inline constexpr int kNameIndexBits = 10;
inline constexpr int kNameIndexBuckets = 1 << kNameIndexBits;
// At most half the buckets are taken, so every probe meets an empty one.
inline constexpr int kNameIndexCapacity = kNameIndexBuckets / 2;

struct NameIndexRecord {
  // 0 for an empty bucket, else a slot number (not 0).
  int16_t buckets[kNameIndexBuckets] = {};
  int16_t names = 0;
};

// The hash of a 25-character name (as the caller fields always hold): the
// top bits of the sum of the products of its four overlapping words, which
// depend on every bit of each word: as many as choose a bucket.
inline uint32_t FullNameHash(const char* chars) {
  const uint64_t h = LoadWord64(chars) * 0x9E3779B97F4A7C15ull +
                     LoadWord64(chars + 8) * 0xC2B2AE3D27D4EB4Full +
                     LoadWord64(chars + 16) * 0x165667B19E3779F9ull +
                     LoadWord64(chars + 17) * 0xD6E8FEB86659FD93ull;
  return static_cast<uint32_t>(h >> (64 - kNameIndexBits));
}

// The hash of any name: FullNameHash of a 25-character one, else of its
// bytes one by one.
inline uint32_t NameHash(std::string_view name) {
  if (name.size() == kNameWidth) return FullNameHash(name.data());
  uint32_t h = 2166136261u ^ static_cast<uint32_t>(name.size());
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// The first slot along the probe sequence of `hash` for which
// `isName(slot)` holds, or 0 when the probe meets an empty bucket first.
template <typename IsName>
inline int FindInIndex(const NameIndexRecord& index, uint32_t hash,
                       IsName isName) {
  for (uint32_t at = hash;; ++at) {
    const int slot = index.buckets[at % kNameIndexBuckets];
    if (slot == 0 || isName(slot)) return slot;
  }
}

// Puts `slot` (not 0) in the first empty bucket along the probe sequence
// of `hash`; false, with nothing done, when the index is full.
bool AddToIndex(NameIndexRecord& index, uint32_t hash, int slot);

}  // namespace logtally
