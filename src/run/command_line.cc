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
    "and the ANSI bulletin that it names. Each bulletin is replaced whole,\n"
    "only after both are written: a failed run leaves both as they were.\n"
    "Every file is opened shared with the board's other nodes; a failed DOS\n"
    "call is reported and, for opens, reads and creates that meet a lock,\n"
    "retried after a pause of three seconds.\n"
    "\n"
    "Text files may end their lines with CR LF, CR or LF. In the file names\n"
    "of Logtally.CFG a backslash is a path separator; a name that begins\n"
    "with a drive letter (C:) is refused: give the directory instead.\n"
    "\n"
    "Environment:\n"
    "  RETRY_COUNT  attempts for shared opens, reads and creates: 5 when\n"
    "               unset, 0 or no number; a value above 32767 counts as\n"
    "               32767; below 1, no file is opened or read\n"
    "\n"
    "Exit codes:\n"
    "  0    the bulletins were written\n"
    "  2    a file was not found (Runtime error 002)\n"
    "  106  line 2 of Logtally.CFG holds no number (Runtime error 106)\n"
    "  255  a file operation failed after its reports (Runtime error 255)\n"
    "  other run-time error numbers: the low byte of the error\n"
    "  64   an unknown command-line argument\n"
    "  74   standard output could not be written (a run still writes the\n"
    "       bulletins), or --help or --version could not write their text\n"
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

bool IsOption(std::string_view argument) {
  return argument == "--help" || argument == "--version";
}

// Names the first argument that cannot stand where it stands, then shows
// the usage, on standard error.
void ReportWrongArgument(const char* const* argv) {
  std::string_view first = argv[1];
  bool unknown = !IsOption(first);
  std::string_view argument = unknown ? first : std::string_view(argv[2]);
  platform::Platform& system = platform::Current();
  std::string_view opening = unknown ? "logtally: unknown argument \""
                                     : "logtally: unexpected argument \"";
  system.WriteDiagnostic(opening.data(), opening.size());
  system.WriteDiagnostic(argument.data(), argument.size());
  system.WriteDiagnostic("\"\n\n", 3);
  system.WriteDiagnostic(kUsage.data(), kUsage.size());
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
  ReportWrongArgument(argv);
  return kExitUsage;
}

}  // namespace logtally
