// Exit codes of the program besides the run-time error numbers, which end
// the run with their low byte.
#pragma once

namespace logtally {

inline constexpr int kExitSuccess = 0;
// A command-line argument the program does not know.
inline constexpr int kExitUsage = 64;
// The directory given with -C cannot be entered.
inline constexpr int kExitNoDirectory = 66;
// Standard output could not be written: the text of --help or --version,
// or the console of a run that went well otherwise (its bulletins written).
inline constexpr int kExitOutputFailed = 74;
// A commit that failed and could not leave that bulletin as it was: it is
// damaged, or the new one, or its earlier bytes are kept under another name
// (the console says which). Every other failure code leaves both earlier
// bulletins.
inline constexpr int kExitPlainBulletinLost = 71;
inline constexpr int kExitAnsiBulletinLost = 72;
inline constexpr int kExitBothBulletinsLost = 73;
// The same for the HTML page or the JSON list, with both bulletins as they
// were.
inline constexpr int kExitWebOutputLost = 70;
// Run as root where other users could make a file name lead anywhere.
inline constexpr int kExitUnsafeAsRoot = 77;
// "Logtally.CFG" was read but cannot give a meaningful run.
inline constexpr int kExitBadConfig = 78;

}  // namespace logtally
