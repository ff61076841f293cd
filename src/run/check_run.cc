#include "run/check_run.h"

#include <string_view>

#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_frame.h"
#include "callerlog/config.h"
#include "sharedfile/dos_state.h"
#include "sharedfile/shared_driver.h"
#include "sharedfile/shared_open.h"
#include "sharedfile/shared_replacing.h"
#include "textio/console_file.h"
#include "textio/io_check.h"

namespace logtally {

namespace {

// The bytes of each bulletin text, as the run would write them.
uint32_t plainBytes = 0;
uint32_t ansiBytes = 0;

// Hands the plain bulletin's buffered text to the console.
uint16_t CopyToConsole(TextFile& file) {
  plainBytes += file.BufferPos;
  TextFile& console = Console();
  WriteText(console,
            std::string_view(reinterpret_cast<const char*>(file.Buffer),
                             file.BufferPos));
  EndWriteStatement(console);
  file.BufferPos = 0;
  file.BufferEnd = 0;
  return 0;
}

uint16_t Discard(TextFile& file) {
  ansiBytes += file.BufferPos;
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

// Examines the bulletin `name` as creating its replacement would, with the
// same reports and retries, and ends the check as that run would end when
// it could not be made.
void CheckReplaceable(std::string_view name) {
  if (SharedCheckReplacement(name) != kNoFile) return;
  EndRunWithError(FailureNumberExplained(), "CREATE", TrimmedFileName(name));
}

// Both new bulletins are written beside the earlier ones before either
// replaces its own, so each disk is asked for room for both.
void CheckRoom(std::string_view name) {
  if (SharedCheckRoom(name, plainBytes + ansiBytes)) return;
  EndRunWithError(kDosReported, "WRITE", TrimmedFileName(name));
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
  CheckReplaceable(config.PlainBulletinFile.View());
  CheckReplaceable(config.AnsiBulletinFile.View());
  ConsoleLine("The plain bulletin would read:");
  plainBytes = 0;
  ansiBytes = 0;
  OpenBulletinOnHook(PlainBulletin(), CopyToConsole);
  OpenBulletinOnHook(AnsiBulletin(), Discard);
  WriteBulletins();
  CloseFile(PlainBulletin());
  CloseFile(AnsiBulletin());
  CheckIo(PlainBulletin(), "CLOSE");
  CheckRoom(config.PlainBulletinFile.View());
  CheckRoom(config.AnsiBulletinFile.View());
  ConsoleLine("Check done: the board's files are as they were.");
}

}  // namespace logtally
