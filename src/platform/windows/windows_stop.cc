#include "platform/windows/windows_stop.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "base/exit_codes.h"
#include "platform/commit_outcome.h"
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
  // Once the new files are in place the stop cannot take them back: the
  // run then ends as one whose bulletins were written but whose end was
  // lost.
  if (FilesReplaced()) {
    static const char kLine[] =
        "logtally: stopped by a console event after both bulletins were "
        "replaced\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), kLine, sizeof kLine - 1, &written,
              nullptr);
    ExitProcess(kExitOutputFailed);
  }
  RemovePendingNewFiles();
  ExitProcess(kConsoleStopExitCode);
}

}  // namespace

void InstallConsoleStopHandler() {
  SetConsoleCtrlHandler(StopOnConsoleEvent, TRUE);
}

}  // namespace logtally::platform
