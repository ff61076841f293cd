// Logtally: tallies today's callers from the board's caller logs into a
// plain and an ANSI bulletin.
#include "platform/posix_platform.h"
#include "run/run_sequence.h"

int main() {
  logtally::platform::Install(&logtally::platform::PosixPlatform());
  logtally::RunLogtally();
}
