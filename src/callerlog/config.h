// The configuration read from "Logtally.CFG": nine header lines, then the
// names of callers who are never counted.
#pragma once

#include <cstdint>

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
  BoundedString<kNameWidth>& operator[](int slot) { return slots[slot - 1]; }
};

ConfigRecord& Config();
SkipListRecord& SkipList();
// Back to the start-of-run state: every field empty, LogCount 0.
void ResetConfig();

}  // namespace logtally
