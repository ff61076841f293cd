// Reading "Logtally.CFG": nine header lines by position, then the skip names
// up to the first empty line, each listed on the console.
#pragma once

namespace logtally {

// The configuration file, in the current directory.
inline constexpr const char* kConfigFileName = "Logtally.CFG";

// Fills Config and SkipList and lists the skip names.
void ReadConfig();

// Back to the start-of-run state.
void ResetConfigReading();

// Refuses a configuration that cannot give a meaningful run: one console
// line naming the wrong line of the file, then the run ends.
void ValidateConfig();

}  // namespace logtally
