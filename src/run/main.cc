// Logtally: tallies today's callers from the board's caller logs into a
// plain and an ANSI bulletin.
#include "platform/posix/posix_platform.h"
#include "run/command_line.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  logtally::platform::Install(&logtally::platform::PosixPlatform());
  int exitCode = logtally::HandleCommandLine(argc, argv);
  if (exitCode >= 0) return exitCode;
  logtally::RunLogtally();
}
