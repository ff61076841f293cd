// The name of the configuration file, in the current directory.
#pragma once

namespace logtally {

inline constexpr const char* kConfigFileName = "Logtally.CFG";

}  // namespace logtally
