// Logtally: tallies today's callers from the board's caller logs into a
// plain and an ANSI bulletin.
#ifdef _WIN32
#include "platform/windows/windows_platform.h"
#else
#include "platform/posix/posix_platform.h"
#endif
#include "run/command_line.h"
#include "run/run_sequence.h"

namespace {

logtally::platform::Platform& SystemPlatform() {
#ifdef _WIN32
  return logtally::platform::WindowsPlatform();
#else
  return logtally::platform::PosixPlatform();
#endif
}

}  // namespace

int main(int argc, char** argv) {
  logtally::platform::Install(&SystemPlatform());
  logtally::RunOptions options;
  int exitCode = logtally::HandleCommandLine(argc, argv, options);
  if (exitCode >= 0) return exitCode;
  logtally::RunLogtally(options);
}
