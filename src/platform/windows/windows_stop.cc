#include "platform/windows/windows_stop.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/windows/windows_replace.h"

namespace logtally::platform {

namespace {

// Runs on a thread of its own that the system starts for the event; the
// table of pending replacements has a lock for that reason, which a commit
// holds until its files are all in place or none is. Closing the window,
// logging off and shutting down stop the run as Ctrl-C does.
BOOL WINAPI StopOnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT &&
      event != CTRL_CLOSE_EVENT && event != CTRL_LOGOFF_EVENT &&
      event != CTRL_SHUTDOWN_EVENT) {
    return FALSE;
  }
  RemovePendingNewFiles();
  ExitProcess(kConsoleStopExitCode);
}

}  // namespace

void InstallConsoleStopHandler() {
  SetConsoleCtrlHandler(StopOnConsoleEvent, TRUE);
}

}  // namespace logtally::platform
