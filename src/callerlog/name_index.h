// A fixed-size hash index over the names of tables (the caller table and
// the skip list together): bucket -> a slot number, found by open
// addressing, so that a name is looked up with one hash and about one
// comparison rather than a search of every slot. The index holds slot
// numbers only, which the caller may sign to tell its tables apart; the
// tables keep their names and their order, and the caller compares them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace logtally {

inline constexpr int kNameIndexBuckets = 1024;
// At most half the buckets are taken, so every probe meets an empty one.
inline constexpr int kNameIndexCapacity = kNameIndexBuckets / 2;
inline constexpr int kIndexedNameWidth = 25;

struct NameIndexRecord {
  // 0 for an empty bucket, else a slot number of the table (not 0).
  int16_t buckets[kNameIndexBuckets] = {};
  int16_t names = 0;
};

// The hash of a name: of the 25 characters as four overlapping words when
// it has 25 (as the caller fields always do), else of its bytes one by one.
// Its low bits choose the bucket, so every character must reach them.
inline uint32_t NameHash(std::string_view name) {
  const char* chars = name.data();
  if (name.size() == kIndexedNameWidth) {
    uint64_t words[4];
    std::memcpy(&words[0], chars, 8);
    std::memcpy(&words[1], chars + 8, 8);
    std::memcpy(&words[2], chars + 16, 8);
    std::memcpy(&words[3], chars + 17, 8);
    uint64_t h = words[0] * 0x9E3779B97F4A7C15ull;
    h = (h ^ words[1]) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ words[2]) * 0x165667B19E3779F9ull;
    h = (h ^ words[3]) * 0x9E3779B97F4A7C15ull;
    // A product carries only upward: names that differ only in their last
    // characters differ only in its top bits until they are folded down.
    h = (h ^ (h >> 32)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<uint32_t>(h >> 32);
  }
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

// Puts `slot` (not 0) in the first empty bucket along the probe
// sequence of `hash`; false, with nothing done, when the index is full.
bool AddToIndex(NameIndexRecord& index, uint32_t hash, int slot);

}  // namespace logtally
