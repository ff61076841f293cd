/*
 * Turns the arguments into the options of a run, or answers them at once with the help, the
 * version or a refusal. The arguments are scanned from left to right and the first one that cannot
 * be taken ends the scan. The directory of -C is entered only after the whole line is accepted, so
 * a wrong argument leaves the current directory alone. Requested text goes to standard output,
 * where a failed write changes the exit code; refusals go to the diagnostics.
 */
#include "run/command_line.h"

#include <string_view>

#include "base/bounded_string.h"
#include "base/exit_codes.h"
#include "base/number_text.h"
#include "base/program_info.h"
#include "platform/platform.h"

namespace logtally {

namespace {

// The usage, in three parts: what holds for file names differs on Windows,
// where drive letters name places.
constexpr std::string_view kUsageStart =
    "Usage: logtally [-C DIR] [--check]\n"
    "                [--html FILE] [--json FILE]\n"
    "       logtally --help | /? | --version\n"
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
    "  --help     show this text (also /?)\n"
    "  --version  show the banner\n"
    "\n";

// This part and its Windows counterpart both end with an empty line, so the "Environment:"
// paragraph follows correctly whichever of them is chosen.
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
    "Exit codes: 0 and 74 mean both bulletins were replaced; 71 to 73 that\n"
    "one or both could not be left as they were; every other code means the\n"
    "run failed and both earlier bulletins are in place.\n"
    "  0    both bulletins replaced (with --check: the run would replace\n"
    "       them)\n"
    "  74   both bulletins replaced, but something after that failed, said\n"
    "       on standard error (the console lost, the directory not synced,\n"
    "       a stop during the renames); or --help or --version could not\n"
    "       write their text\n"
    "  70   the file of --html or --json could not be left as it was; the\n"
    "       bulletins are\n"
    "  71   the plain bulletin, 72 the ANSI one, 73 both, are neither the\n"
    "       earlier nor the new ones: the console names each and where its\n"
    "       earlier text is kept\n"
    "  2    a file was not found (Runtime error 002)\n"
    "  106  line 2 of Logtally.CFG holds no number (Runtime error 106)\n"
    "  255  a file operation failed after its reports (Runtime error 255)\n"
    "  other run-time error numbers: the low byte of the error\n"
    "  64   a wrong command-line argument\n"
    "  66   the directory of -C cannot be entered\n"
    "  77   run as root where another user may change a directory on the\n"
    "       way to a file: run it as the board's owner instead\n"
    "  78   Logtally.CFG cannot give a meaningful run (the line is named),\n"
    "       nor the name given to --html or --json (the option is named)\n"
    "  129, 130, 143  stopped by SIGHUP, SIGINT (Ctrl-C) or SIGTERM before\n"
    "       the renames\n";

// Set by Print and not cleared again, so one failed piece decides the exit code even when later
// pieces get through.
bool outputFailed = false;

void Print(std::string_view text) {
  if (platform::Current().WriteStandardOutput(text.data(), text.size()) != 0) {
    outputFailed = true;
  }
}

// The result of the write is not looked at: the callers return a failure code of their own whether
// or not the message arrives.
void Diagnose(std::string_view text) {
  platform::Current().WriteDiagnostic(text.data(), text.size());
}

// The writer is a parameter so that one text serves both uses: Print when the help was asked for,
// Diagnose when an argument was refused.
void WriteUsage(void (*write)(std::string_view)) {
  write(kUsageStart);
  write(platform::Current().DriveLettersNamePlaces() ? kNamesOnWindows
                                                     : kNamesOnPosix);
  write(kUsageEnd);
}

// Help that could not be printed is a failure, not a success.
int PrintedExitCode() {
  // Call this after the last Print; an earlier call would miss failures of the pieces that follow.
  return outputFailed ? kExitOutputFailed : kExitSuccess;
}

// `/?` asks for the help as DOS and Windows programs are asked.
bool AsksForHelp(std::string_view argument) {
  return argument == "--help" || argument == "/?";
}

// These arguments are accepted only as the sole argument; the scan in HandleCommandLine has no
// branch for them.
bool PrintsAndExits(std::string_view argument) {
  return AsksForHelp(argument) || argument == "--version";
}

// Decides only the wording of a refusal, "unexpected" or "unknown". A new option belongs here as
// well as in the scan, or its second use would be reported as unknown.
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

// -C last, with no directory after it.
int RefuseMissingDirectory() {
  Diagnose("logtally: option -C needs a directory\n\n");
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
  // Fits the longest case: "DOS error 65535" is 15 characters.
  BoundedString<20> dosError("DOS error ");
  BoundedString<6> number;
  NumberToText(error, number);
  dosError.Append(number.View());
  // The number is the answer for errors that the branches below do not put into words. The view
  // points into dosError, which therefore has to live until the last Diagnose.
  std::string_view why = dosError.View();
  if (error == platform::kDosFileNotFound ||
      error == platform::kDosPathNotFound) {
    why = "no such directory";
  } else if (error == platform::kDosAccessDenied) {
    why = "access denied";
  } else if (error == platform::kDosFilenameExceedsRange) {
    why = "the path is longer than the system allows";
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
  // Clears what an earlier call left. The guards in the scan depend on it, because they take a
  // filled field as a sign that the option was already given.
  options = RunOptions{};
  if (argc == 2 && AsksForHelp(argv[1])) {
    WriteUsage(Print);
    return PrintedExitCode();
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    return PrintVersion();
  }
  // --help and --version stand alone: what follows them is unexpected.
  if (argc > 2 && PrintsAndExits(argv[1])) return RefuseArgument(argv[2], true);
  // Starts behind the program's name. After a refusal the options may be partly filled, so they
  // count only when -1 is returned.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A second --check fails this guard, matches no other branch and ends in the refusal at the
    // bottom; the null tests below do the same for the options with a value.
    if (argument == "--check" && !options.check) {
      options.check = true;
    } else if (argument == "-C" && options.directory == nullptr) {
      // Tested inside the branch so that a missing directory gets its own message. A final --html
      // or --json without a file fails its condition instead and is refused as unexpected.
      if (i + 1 == argc) return RefuseMissingDirectory();
      // Taking the value moves the index past it, so it is not examined as an option: "--html
      // --check" names a file "--check" and leaves the check off. The options keep pointers into
      // argv, which must outlive them.
      options.directory = argv[++i];
    } else if (argument == "--html" && options.htmlFile == nullptr &&
               i + 1 < argc) {
      options.htmlFile = argv[++i];
    } else if (argument == "--json" && options.jsonFile == nullptr &&
               i + 1 < argc) {
      options.jsonFile = argv[++i];
    } else {
      // Also reached by --help or --version behind another option: "--check --help" names "--help"
      // as unexpected.
      return RefuseArgument(argument, IsOption(argument));
    }
  }
  // EnterDirectory returns -1 on success too, so its result can be passed on as it is.
  if (options.directory != nullptr) return EnterDirectory(options.directory);
  return -1;
}

}  // namespace logtally
