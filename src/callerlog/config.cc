/*
 * Holds the run's single configuration and skip list, filled through the setters and read
 * elsewhere by const reference.
 */
#include "callerlog/config.h"

#include "base/run_record.h"

namespace logtally {

namespace {
RunRecord<ConfigRecord> config;
RunRecord<SkipListRecord> skipList;
}  // namespace

const ConfigRecord& Config() { return *config; }
const SkipListRecord& SkipList() { return *skipList; }

void SetConfig(const ConfigRecord& values) { *config = values; }
void SetSkipName(int slot, std::string_view name) {
  // Slot 1 is element 0, slot 200 element 199, as operator[] reads them.
  skipList->slots[slot - 1].Assign(name);
}

// An index already built over the skip names stays until ResetCallerTable or StartCallerTable.
void ResetConfig() {
  *config = ConfigRecord{};
  *skipList = SkipListRecord{};
}

}  // namespace logtally
