/*
 * Checks which console standard output gets and which size a terminal reports, against real
 * pseudo-terminals, a pipe and a file. StandardOutputConsole keeps its first choice for the rest
 * of the process, so each choice is tested in a child of its own, which redirects its output, asks
 * for the console and returns 0 when the type is right. The sizes need no child, since
 * TerminalSize takes any descriptor and keeps nothing.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "gtest/gtest.h"
#include "platform/console/terminal_console.h"
#include "platform/console/transcript_console.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/posix_stdio.h"
#include "testing/posix_test_support.h"

namespace logtally::platform {
namespace {

// A pseudo-terminal of a given size; `terminal` is its terminal side.
class PseudoTerminal {
 public:
  PseudoTerminal(unsigned short columns, unsigned short rows) {
    // O_NOCTTY, here and on the terminal side, keeps the pair from becoming the test process's
    // controlling terminal.
    controller_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller_ < 0 || grantpt(controller_) != 0 ||
        unlockpt(controller_) != 0) {
      // Leaves `terminal` at -1, which the tests check before they use it.
      return;
    }
    terminal = open(ptsname(controller_), O_RDWR | O_NOCTTY);
    // winsize takes rows before columns, the reverse of the constructor: (132, 43) becomes {43,
    // 132, 0, 0}.
    const winsize size{rows, columns, 0, 0};
    if (terminal >= 0) ioctl(terminal, TIOCSWINSZ, &size);
  }
  ~PseudoTerminal() {
    if (terminal >= 0) close(terminal);
    if (controller_ >= 0) close(controller_);
  }
  // A copy would close the same two descriptors a second time.
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int terminal = -1;

 private:
  int controller_ = -1;
};

TEST(PosixConsoleTest, TerminalSizeComesFromTheTerminalElseIsTheDosScreen) {
  PseudoTerminal wide(132, 43);
  ASSERT_GE(wide.terminal, 0);
  // The size call succeeds here but reports 0 x 0, so the fallback comes from the zero check and
  // not from a failed ioctl as with the pipe.
  PseudoTerminal unsized(0, 0);
  ASSERT_GE(unsized.terminal, 0);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  struct Case {
    const char* what;
    int fd;
    int width, height;
  };
  const Case cases[] = {
      {"terminal", wide.terminal, 132, 43},
      {"terminal of no size", unsized.terminal, 80, 25},
      {"pipe", ends[1], 80, 25},
  };
  for (const Case& c : cases) {
    const ScreenSize size = TerminalSize(c.fd);
    EXPECT_EQ(size.width, c.width) << c.what;
    EXPECT_EQ(size.height, c.height) << c.what;
  }
  close(ends[0]);
  close(ends[1]);
}

// A terminal that says it cannot move its cursor gets the transcript.
TEST(PosixConsoleTest, TerminalOnStandardOutputGetsTheScreenConsoleUnlessDumb) {
  PseudoTerminal pty(100, 30);
  ASSERT_GE(pty.terminal, 0);
  struct Case {
    const char* term;  // nullptr: not set
    bool screen;
  };
  const Case cases[] = {
      {"xterm", true}, {"linux", true}, {nullptr, true}, {"dumb", false}};
  for (const Case& c : cases) {
    const int code = RunInChild([&] {
      // Both the redirection and TERM must be in place before TheConsole is first called.
      dup2(pty.terminal, STDOUT_FILENO);
      if (c.term == nullptr) {
        unsetenv("TERM");
      } else {
        setenv("TERM", c.term, 1);
      }
      Console& console = PosixPlatform().TheConsole();
      const bool screen = dynamic_cast<TerminalConsole*>(&console) != nullptr;
      return screen == c.screen ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << (c.term == nullptr ? "unset" : c.term);
  }
}

TEST(PosixConsoleTest, AnythingElseOnStandardOutputGetsTheTranscript) {
  ScopedTempDir dir;
  const std::string path = dir.Path("transcript.txt");
  const int code = RunInChild([&] {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    dup2(file, STDOUT_FILENO);
    Console& console = PosixPlatform().TheConsole();
    return dynamic_cast<TranscriptConsole*>(&console) != nullptr ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace logtally::platform
