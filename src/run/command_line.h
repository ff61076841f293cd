// The command line: no arguments runs the program; --help and --version
// print and exit; anything else is refused with the usage.
#pragma once

namespace logtally {

// Returns the exit code when the arguments ask for something other than a
// run (help, version, a wrong argument), or -1 to go on with the run.
int HandleCommandLine(int argc, const char* const* argv);

}  // namespace logtally
