/*
 * Adds slots to the name index by linear probing.
 */
#include "callerlog/name_index.h"

namespace logtally {

bool AddToIndex(NameIndexRecord& index, uint32_t hash, int slot) {
  if (index.names >= kNameIndexCapacity) return false;
  uint32_t at = hash;
  while (index.buckets[at % kNameIndexBuckets] != 0) ++at;
  index.buckets[at % kNameIndexBuckets] = static_cast<int16_t>(slot);
  ++index.names;
  return true;
}

}  // namespace logtally
