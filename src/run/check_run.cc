#include "run/check_run.h"

#include <string_view>

#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_frame.h"
#include "run/run_outputs.h"
#include "sharedfile/dos_state.h"
#include "sharedfile/shared_driver.h"
#include "sharedfile/shared_open.h"
#include "sharedfile/shared_replacing.h"
#include "textio/console_file.h"
#include "textio/io_check.h"

namespace logtally {

namespace {

// The bytes of all the outputs, as the run would write them.
uint32_t outputBytes = 0;

// Hands the plain bulletin's buffered text to the console.
uint16_t CopyToConsole(TextFile& file) {
  outputBytes += file.BufferPos;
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
  outputBytes += file.BufferPos;
  file.BufferPos = 0;
  file.BufferEnd = 0;
  return 0;
}

// "The plain bulletin would go to NAME".
void NameOutput(std::string_view what, std::string_view name) {
  TextFile& console = Console();
  WriteText(console, "The ");
  WriteText(console, what);
  WriteText(console, " would go to ");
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

// All new outputs are written beside the earlier ones before any replaces
// its own, so each disk is asked for room for all.
void CheckRoom(std::string_view name) {
  if (SharedCheckRoom(name, outputBytes)) return;
  EndRunWithError(kDosReported, "WRITE", TrimmedFileName(name));
}

}  // namespace

void ShowUnwrittenBulletins() {
  OutputName outputs[kMostOutputs];
  const int count = RunOutputs(outputs);
  TextFile& console = Console();
  WriteLineEnd(console);
  WriteText(console, "Checked: no bulletin was written.");
  WriteLineEnd(console);
  EndStatement(console);
  for (int i = 0; i < count; ++i) NameOutput(outputs[i].what, outputs[i].name);
  for (int i = 0; i < count; ++i) CheckReplaceable(outputs[i].name);
  ConsoleLine("The plain bulletin would read:");
  outputBytes = 0;
  OpenBulletinOnHook(PlainBulletin(), CopyToConsole);
  for (int i = 1; i < count; ++i) {
    OpenBulletinOnHook(BulletinFile(outputs[i].kind), Discard);
  }
  WriteBulletins();
  for (int i = 0; i < count; ++i) CloseFile(BulletinFile(outputs[i].kind));
  CheckIo(PlainBulletin(), "CLOSE");
  for (int i = 0; i < count; ++i) CheckRoom(outputs[i].name);
  ConsoleLine("Check done: the board's files are as they were.");
}

}  // namespace logtally
