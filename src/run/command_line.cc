#include "run/command_line.h"

#include <string_view>

#include "base/exit_codes.h"
#include "base/program_info.h"
#include "platform/platform.h"

namespace logtally {

namespace {

// The usage, in three parts: what holds for file names differs on Windows,
// where drive letters name places.
constexpr std::string_view kUsageStart =
    "Usage: logtally [-C DIR] [--check]\n"
    "                [--html FILE] [--json FILE]\n"
    "       logtally --help | --version\n"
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
    "Options:\n"
    "  -C DIR     work in DIR as if started there (the board's directory)\n"
    "  --check    read Logtally.CFG and every log as a run does, then show\n"
    "             where the bulletins would go and what the plain one would\n"
    "             read; no file is created, replaced or locked for writing\n"
    "  --html FILE\n"
    "             also write the bulletin as an HTML page (UTF-8, the ANSI\n"
    "             colours as CSS, no script) to FILE\n"
    "  --json FILE\n"
    "             also write today's callers as JSON (board, date, each\n"
    "             caller's name, place, calls and minutes, the totals) to\n"
    "             FILE; FILE of either is named from the board's directory\n"
    "             and replaced together with the bulletins, all or none\n"
    "  --help     show this text\n"
    "  --version  show the banner\n"
    "\n";

constexpr std::string_view kNamesOnPosix =
    "Text files may end their lines with CR LF, CR or LF. In the file names\n"
    "of Logtally.CFG a backslash is a path separator; a name that begins\n"
    "with a drive letter (C:) is refused: give the directory instead.\n"
    "\n";

constexpr std::string_view kNamesOnWindows =
    "Text files may end their lines with CR LF, CR or LF. In the file names\n"
    "of Logtally.CFG a backslash or a slash is a path separator, and a drive\n"
    "letter (C:) names a drive. A log that another program holds open but\n"
    "lets others read (FILE_SHARE_READ) is read, as DOS sharing allows.\n"
    "\n";

constexpr std::string_view kUsageEnd =
    "Environment:\n"
    "  RETRY_COUNT  attempts for shared opens, reads and creates: 5 when\n"
    "               unset, 0 or no number; a value above 32767 counts as\n"
    "               32767; below 1, no file is opened or read\n"
    "\n"
    "Exit codes:\n"
    "  0    the bulletins were written (with --check: the run would write\n"
    "       them)\n"
    "  2    a file was not found (Runtime error 002)\n"
    "  106  line 2 of Logtally.CFG holds no number (Runtime error 106)\n"
    "  255  a file operation failed after its reports (Runtime error 255)\n"
    "  other run-time error numbers: the low byte of the error\n"
    "  64   an unknown command-line argument\n"
    "  66   the directory of -C cannot be entered\n"
    "  74   standard output could not be written (a run still writes the\n"
    "       bulletins), or --help or --version could not write their text\n"
    "  77   run as root where another user may write a directory on the way\n"
    "       to a file: run it as the board's owner instead\n"
    "  78   Logtally.CFG cannot give a meaningful run (the line is named),\n"
    "       nor the name given to --html or --json (the option is named)\n";

bool outputFailed = false;

void Print(std::string_view text) {
  if (platform::Current().WriteStandardOutput(text.data(), text.size()) != 0) {
    outputFailed = true;
  }
}

void Diagnose(std::string_view text) {
  platform::Current().WriteDiagnostic(text.data(), text.size());
}

void WriteUsage(void (*write)(std::string_view)) {
  write(kUsageStart);
  write(platform::Current().DriveLettersNamePlaces() ? kNamesOnWindows
                                                     : kNamesOnPosix);
  write(kUsageEnd);
}

// Help that could not be printed is a failure, not a success.
int PrintedExitCode() {
  return outputFailed ? kExitOutputFailed : kExitSuccess;
}

bool PrintsAndExits(std::string_view argument) {
  return argument == "--help" || argument == "--version";
}

bool IsOption(std::string_view argument) {
  return PrintsAndExits(argument) || argument == "--check" ||
         argument == "-C" || argument == "--html" || argument == "--json";
}

// Names `argument`, which cannot stand where it stands (`unexpected`) or is
// not known, then shows the usage, on standard error.
int RefuseArgument(std::string_view argument, bool unexpected) {
  Diagnose(unexpected ? "logtally: unexpected argument \""
                      : "logtally: unknown argument \"");
  Diagnose(argument);
  Diagnose("\"\n\n");
  WriteUsage(Diagnose);
  return kExitUsage;
}

int PrintVersion() {
  Print(kProgramTitle);
  Print(" ");
  Print(kProgramVersion);
  Print(" ");
  Print(kProgramDate);
  Print("\n");
  return PrintedExitCode();
}

// Makes DIR the current directory; the exit code and a line on standard
// error when it cannot be entered, else -1.
int EnterDirectory(const char* directory) {
  const uint16_t error = platform::Current().ChangeDirectory(directory);
  if (error == 0) return -1;
  std::string_view why = "DOS error";
  if (error == platform::kDosFileNotFound ||
      error == platform::kDosPathNotFound) {
    why = "no such directory";
  } else if (error == platform::kDosAccessDenied) {
    why = "access denied";
  } else if (error == platform::kDosFilenameTooLong) {
    why = "the path is longer than this system allows";
  }
  Diagnose("logtally: -C \"");
  Diagnose(directory);
  Diagnose("\": ");
  Diagnose(why);
  Diagnose("\n");
  return kExitNoDirectory;
}

}  // namespace

int HandleCommandLine(int argc, const char* const* argv, RunOptions& options) {
  options = RunOptions{};
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    WriteUsage(Print);
    return PrintedExitCode();
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    return PrintVersion();
  }
  // --help and --version stand alone: what follows them is unexpected.
  if (argc > 2 && PrintsAndExits(argv[1])) return RefuseArgument(argv[2], true);
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--check" && !options.check) {
      options.check = true;
    } else if (argument == "-C" && options.directory == nullptr &&
               i + 1 < argc) {
      options.directory = argv[++i];
    } else if (argument == "--html" && options.htmlFile == nullptr &&
               i + 1 < argc) {
      options.htmlFile = argv[++i];
    } else if (argument == "--json" && options.jsonFile == nullptr &&
               i + 1 < argc) {
      options.jsonFile = argv[++i];
    } else {
      return RefuseArgument(argument, IsOption(argument));
    }
  }
  if (options.directory != nullptr) return EnterDirectory(options.directory);
  return -1;
}

}  // namespace logtally
