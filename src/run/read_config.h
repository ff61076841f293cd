// Reading "Logtally.CFG": nine header lines by position, then the skip names
// up to the first empty line, each listed on the console.
#pragma once

#include <cstdint>

namespace logtally {

// The configuration file, in the current directory.
inline constexpr const char* kConfigFileName = "Logtally.CFG";

// Fills Config and SkipList and lists the skip names.
void ReadConfig();

// The number that line 2 held, before it was cut to the 16 bits of
// LogCount.
int32_t LineTwoNumber();

}  // namespace logtally
