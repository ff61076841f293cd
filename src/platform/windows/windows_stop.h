// Stopping a run from the console on Windows: Ctrl-C, Ctrl-Break, the
// closing of the console window, logging off and shutting down remove the
// new files of pending replacements (windows_replace.h) and end the process.
#pragma once

namespace logtally::platform {

// The exit code of a run stopped from the console: 128 + 2, the code of a
// POSIX run stopped by SIGINT, whatever the event, so that scripts that
// run the board on either system read an interrupted run alike.
inline constexpr int kConsoleStopExitCode = 128 + 2;

// Installs the console control handler.
void InstallConsoleStopHandler();

}  // namespace logtally::platform
