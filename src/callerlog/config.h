// The configuration read from "Logtally.CFG": nine header lines, then the
// names of callers who are never counted.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bounded_string.h"

namespace logtally {

struct ConfigRecord {
  BoundedString<3> MultiLog;
  int16_t LogCount = 0;
  BoundedString<3> DatedLines;
  BoundedString<8> LogBaseName;
  BoundedString<40> LogDirectory;
  BoundedString<40> PlainBulletinFile;
  BoundedString<40> AnsiBulletinFile;
  BoundedString<40> BoardName;
  BoundedString<25> SysopName;
};

inline constexpr int kSkipSlots = 200;
inline constexpr int kNameWidth = 25;

// Slots numbered 1 to 200; the slot after the last name is empty.
struct SkipListRecord {
  BoundedString<kNameWidth> slots[kSkipSlots];
  const BoundedString<kNameWidth>& operator[](int slot) const {
    return slots[slot - 1];
  }
};

const ConfigRecord& Config();
const SkipListRecord& SkipList();
// The nine header values, as the configuration file gives them.
void SetConfig(const ConfigRecord& values);
// Skip slot `slot` (1 to 200) := `name`, as it is given.
void SetSkipName(int slot, std::string_view name);
// Back to the start-of-run state: every field empty, LogCount 0.
void ResetConfig();

}  // namespace logtally
