/*
 * Asks the platform whether another user could redirect the path to the current file name. If not,
 * control returns with nothing printed; if so, two console lines name the directory and a command
 * to use instead, and the process ends. The current name must be prepared beforehand, since both
 * the check and the message read it.
 */
#include "sharedfile/root_refusal.h"

#include <cstring>

#include "base/exit_codes.h"
#include "platform/platform.h"
#include "sharedfile/dos_state.h"
#include "textio/console_file.h"
#include "textio/io_check.h"

namespace logtally {

void RefuseIfUnsafeForRoot() {
  char directory[256];
  char owner[64];
  if (!platform::Current().UnsafeForRoot(CurrentFileNameForDos(), directory,
                                         sizeof directory, owner,
                                         sizeof owner)) {
    return;
  }
  // A directory owned by root offers no account to switch to, so the command then shows the
  // placeholder BOARDUSER.
  const bool rootsOwn = std::strcmp(owner, "root") == 0;
  TextFile& console = Console();
  WriteText(console, "Refusing to run as root: the directory ");
  WriteText(console, directory);
  WriteText(console, " may be written by other users, who could make [");
  WriteText(console, CurrentFileName());
  WriteText(console, "] lead to any file.");
  WriteLineEnd(console);
  WriteText(console, "Run Logtally as the board's owner instead, e.g. ");
  WriteText(console, "runuser -u ");
  WriteText(console, rootsOwn ? "BOARDUSER" : owner);
  WriteText(console, " -- logtally");
  WriteLineEnd(console);
  EndStatement(console);
  platform::ExitProcess(kExitUnsafeAsRoot);
}

}  // namespace logtally
