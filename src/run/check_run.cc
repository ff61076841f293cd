/*
 * Previews a run by sending the normal bulletin output through hooks that work on the text files'
 * buffers. The plain bulletin's hook passes its buffered text on to the console, while the ANSI
 * bulletin's hook throws its text away. Both hooks have to be set before WriteBulletins runs, and
 * both files are closed before the closing line is shown.
 */
#include "run/check_run.h"

#include <string_view>

#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_frame.h"
#include "callerlog/config.h"
#include "sharedfile/dos_state.h"
#include "textio/console_file.h"
#include "textio/io_check.h"

namespace logtally {

namespace {

// Hands the plain bulletin's buffered text to the console.
uint16_t CopyToConsole(TextFile& file) {
  TextFile& console = Console();
  WriteText(console,
            std::string_view(reinterpret_cast<const char*>(file.Buffer),
                             file.BufferPos));
  EndWriteStatement(console);
  // The text has been handed over, so the buffer is marked empty; otherwise BufferPos would still
  // cover bytes that the console already has.
  file.BufferPos = 0;
  file.BufferEnd = 0;
  return 0;
}

// Empties the buffer just as CopyToConsole does but shows nothing, so the ANSI bulletin can be
// written in full without its escape sequences reaching the console.
uint16_t Discard(TextFile& file) {
  file.BufferPos = 0;
  file.BufferEnd = 0;
  return 0;
}

void NameBulletin(std::string_view which, std::string_view name) {
  TextFile& console = Console();
  WriteText(console, which);
  WriteText(console, " bulletin would go to ");
  WriteText(console, TrimmedFileName(name));
  WriteLineEnd(console);
  EndStatement(console);
}

}  // namespace

void ShowUnwrittenBulletins() {
  const ConfigRecord& config = Config();
  TextFile& console = Console();
  WriteLineEnd(console);
  WriteText(console, "Checked: no bulletin was written.");
  WriteLineEnd(console);
  EndStatement(console);
  NameBulletin("The plain", config.PlainBulletinFile.View());
  NameBulletin("The ANSI", config.AnsiBulletinFile.View());
  ConsoleLine("The plain bulletin would read:");
  OpenBulletinOnHook(PlainBulletin(), CopyToConsole);
  OpenBulletinOnHook(AnsiBulletin(), Discard);
  WriteBulletins();
  CloseFile(PlainBulletin());
  CloseFile(AnsiBulletin());
  CheckIo(PlainBulletin(), "CLOSE");
  ConsoleLine("Check done: the board's files are as they were.");
}

}  // namespace logtally
