// The console of the built program on a terminal that cannot move its
// cursor (TERM=dumb under a pseudo-terminal), and where the lock table of
// /proc cannot be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "board_layout.h"
#include "program_test_support.h"

namespace logtally {
namespace {

// The log holds one complete visit and a closing separator line.
void LayOutOneVisitBoard(const ScratchBoard& board) {
  LayOutBoard(
      board, BoardConfig("YES", "1"),
      {{"logs/CALLER1", LoggedVisit("Pat Sample", "Anytown", "14:05", "14:31") +
                            "**********\r\n"}});
}

// Every LF of a transcript as a terminal shows it: CR LF.
std::string AsOnATerminal(const std::string& transcript) {
  std::string shown;
  for (char c : transcript) {
    // The CR goes in before its LF, so "a\nb" becomes "a\r\nb"; a CR already in the text stays and
    // gains no special treatment.
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

TEST(LogtallyConsoleTest, ADumbTerminalGetsThePlainTranscript) {
  // With -e script returns the exit status of its command, so a nonzero result covers both a
  // missing script and a refused pseudo-terminal.
  if (std::system("script -qec true /dev/null </dev/null >/dev/null 2>&1") !=
      0) {
    GTEST_SKIP() << "script(1) cannot give the program a pseudo-terminal here";
  }
  ScratchBoard board;
  LayOutOneVisitBoard(board);
  const ProgramRun plain = RunProgram(board);
  ASSERT_EQ(plain.exitCode, 0) << plain.out;
  // Laid out afresh because the two transcripts are compared byte for byte and must come from the
  // same starting files.
  LayOutOneVisitBoard(board);
  const std::string command =
      "cd '" + board.Path("") +
      "' && TERM=dumb timeout -k 5 60 script -qec \"" LOGTALLY_RUNNER
      " '" LOGTALLY_BINARY +
      "'\" /dev/null >.out 2>.err </dev/null";
  const ProgramRun dumb = CollectRun(board, std::system(command.c_str()));
  EXPECT_EQ(dumb.exitCode, 0) << dumb.out << dumb.err;
  EXPECT_EQ(dumb.out.find('\x1b'), std::string::npos) << dumb.out;
  EXPECT_EQ(dumb.out, AsOnATerminal(plain.out));
}

TEST(LogtallyConsoleTest, OneLineSaysWhenFlockLocksCannotBeSeen) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers need /proc, which this test hides";
#endif
  // The trial makes the same mount as the real run; the mount namespace keeps the machine's own
  // /proc in place.
  if (geteuid() != 0 ||
      std::system("unshare -m sh -c 'mount -t tmpfs tmpfs /proc' "
                  ">/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs a mount namespace of its own to hide /proc";
  }
  ScratchBoard board;
  LayOutOneVisitBoard(board);
  // The last sh becomes $0, so "$@" is the program's whole command; exec hands its exit code back
  // unchanged.
  const ProgramRun run = RunProgram(
      board, "",
      "unshare -m sh -c 'mount -t tmpfs tmpfs /proc && exec \"$@\"' sh");
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  // rfind from position 0 matches only at the very start, so the notice must directly follow the
  // title.
  EXPECT_EQ(run.out.rfind("Logtally 2.0 12-27-91\n"
                          "/proc/locks cannot be read: flock locks of other "
                          "processes will not be seen\n"
                          "\n"
                          "Skipping Sam Sysop",
                          0),
            0u)
      << run.out;
  // The counter-check: with /proc in place the notice must not appear.
  const ProgramRun seen = RunProgram(board);
  EXPECT_EQ(seen.out.find("/proc/locks"), std::string::npos) << seen.out;
}

}  // namespace
}  // namespace logtally
