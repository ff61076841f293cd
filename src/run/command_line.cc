#include "run/command_line.h"

#include <string_view>

#include "base/exit_codes.h"
#include "base/program_info.h"
#include "platform/platform.h"
#include "run/run_sequence.h"

namespace logtally {

namespace {

constexpr std::string_view kUsage =
    "Usage: logtally [--help | --version]\n"
    "\n"
    "Run in the board's directory before the board software is loaded.\n"
    "Reads Logtally.CFG in the current directory and the caller logs it\n"
    "names, counts today's callers and their minutes, and rewrites the plain\n"
    "and the ANSI bulletin that it names. Every file is opened shared with\n"
    "the board's other nodes; a failed DOS call is reported and, for opens\n"
    "and reads, retried after a pause of three seconds.\n"
    "\n"
    "Environment:\n"
    "  RETRY_COUNT  attempts for shared opens and reads (default 5)\n"
    "\n"
    "Exit codes:\n"
    "  0    the bulletins were written\n"
    "  2    a file was not found (Runtime error 002)\n"
    "  106  line 2 of Logtally.CFG holds no number (Runtime error 106)\n"
    "  255  a file operation failed after its reports (Runtime error 255)\n"
    "  other run-time error numbers: the low byte of the error\n"
    "  64   an unknown command-line argument\n"
    "  74   --help or --version could not write their text\n"
    "  78   Logtally.CFG cannot give a meaningful run (the line is named)\n";

bool outputFailed = false;

void Print(std::string_view text) {
  if (platform::Current().WriteStandardOutput(text.data(), text.size()) != 0) {
    outputFailed = true;
  }
}

// Help that could not be printed is a failure, not a success.
int PrintedExitCode() {
  return outputFailed ? kExitOutputFailed : kExitSuccess;
}

}  // namespace

int HandleCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return -1;
  std::string_view argument = argv[1];
  if (argc == 2 && argument == "--help") {
    Print(kUsage);
    return PrintedExitCode();
  }
  if (argc == 2 && argument == "--version") {
    Print(kProgramTitle);
    Print(" ");
    Print(kProgramVersion);
    Print(" ");
    Print(kProgramDate);
    Print("\n");
    return PrintedExitCode();
  }
  platform::Current().WriteDiagnostic(kUsage.data(), kUsage.size());
  return kExitUsage;
}

}  // namespace logtally
