// Exit codes of the program besides the run-time error numbers, which end
// the run with their low byte.
#pragma once

namespace logtally {

inline constexpr int kExitSuccess = 0;
// A command-line argument the program does not know.
inline constexpr int kExitUsage = 64;
// --help or --version could not write to standard output.
inline constexpr int kExitOutputFailed = 74;
// Run as root where other users could make a file name lead anywhere.
inline constexpr int kExitUnsafeAsRoot = 77;
// "Logtally.CFG" was read but cannot give a meaningful run.
inline constexpr int kExitBadConfig = 78;

}  // namespace logtally
