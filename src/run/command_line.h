// The command line: no arguments runs the program in the current directory;
// -C DIR runs it in DIR, --check runs it without writing the bulletins,
// --html FILE and --json FILE write today's callers as a web page and as
// JSON beside them; --help and --version print and exit; anything else is
// refused with the usage.
#pragma once

namespace logtally {

// What the arguments ask of a run.
struct RunOptions {
  const char* directory = nullptr;  // -C DIR: work in DIR
  bool check = false;               // --check: write no bulletin
  const char* htmlFile = nullptr;   // --html FILE: also the HTML page
  const char* jsonFile = nullptr;   // --json FILE: also the JSON list
};

// Returns the exit code when the arguments ask for something other than a
// run (help, version, a wrong argument, a directory that cannot be
// entered), or -1 to go on with the run as `options` then say; the
// directory of -C is the current one by then.
int HandleCommandLine(int argc, const char* const* argv, RunOptions& options);

}  // namespace logtally
