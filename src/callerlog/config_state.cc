/*
 * Keeps the configuration and skip list in file-local records that callers can change through the
 * returned references.
 */
#include "callerlog/config.h"

namespace logtally {

namespace {
ConfigRecord config;
SkipListRecord skipList;
}  // namespace

ConfigRecord& Config() { return config; }
SkipListRecord& SkipList() { return skipList; }

void ResetConfig() {
  config = ConfigRecord{};
  skipList = SkipListRecord{};
}

}  // namespace logtally
