/*
 * Tests the environment, closed or broken output streams, and the exit code. Cases that close
 * descriptors or call Exit run in a child, so that the test program keeps its own. RunCapturing
 * joins one of the child's descriptors to a pipe and returns the output with the exit code; the
 * bodies run without it return 0 for success and another number for each step that can fail.
 */
#include "platform/posix/posix_platform.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/exit_codes.h"
#include "gtest/gtest.h"
#include "platform/posix/posix_stdio.h"
#include "testing/posix_test_support.h"

namespace logtally::platform {
namespace {

TEST(PosixEnvironmentTest, ValueIsCopiedAndCutToTheCapacity) {
  constexpr const char* kName = "LOGTALLY_POSIX_TEST_VALUE";
  struct Case {
    const char* value;  // nullptr: unset
    size_t capacity;
    bool found;
    const char* copied;
  };
  // The capacity counts the NUL: 12345 fits whole in 6, is cut to 123 in 4 and to nothing in 1. A
  // value that is set but empty still counts as found.
  const Case cases[] = {
      {nullptr, 8, false, ""},     {"12345", 8, true, "12345"},
      {"12345", 6, true, "12345"}, {"12345", 4, true, "123"},
      {"12345", 1, true, ""},      {"", 8, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.value ? c.value : "(unset)") << " in " << c.capacity);
    if (c.value == nullptr) {
      unsetenv(kName);
    } else {
      setenv(kName, c.value, 1);
    }
    char out[8];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(PosixPlatform().GetEnvironment(kName, out, c.capacity), c.found);
    EXPECT_STREQ(out, c.copied);
  }
  unsetenv(kName);
}

// What a child process wrote to one of its descriptors, and its exit code.
struct ChildRun {
  int code;
  std::string output;
};

constexpr int kBodyReturned = 99;

// Runs `body`, which is to end the process, in a child whose descriptor `fd`
// goes to a pipe.
ChildRun RunCapturing(int fd, const std::function<void()>& body) {
  int out[2];
  if (pipe(out) != 0) return {-1, ""};
  const int code = RunInChild([&] {
    dup2(out[1], fd);
    close(out[0]);
    close(out[1]);
    body();
    return kBodyReturned;
  });
  // Otherwise the parent would itself hold a writing end and read would never report the end. The
  // child has already ended here, so its output must fit in the pipe's buffer.
  close(out[1]);
  std::string output;
  char buffer[512];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
    output.append(buffer, size_t(got));
  }
  close(out[0]);
  return {code, output};
}

void WriteToConsole(const char* text) {
  PosixPlatform().TheConsole().Write(reinterpret_cast<const uint8_t*>(text),
                                     std::strlen(text));
}

TEST(PosixStandardStreamsTest, ClosedStandardOutputIsHeldAndFailsToWrite) {
  ScopedTempDir dir;
  const std::string path = dir.Path("file.txt");
  WriteWholeFile(path, "x");
  const int code = RunInChild([&] {
    close(STDOUT_FILENO);
    PrepareStandardStreams();
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1) return 10;
    const DosCall opened = PosixPlatform().Open(path.c_str(), 0x40);
    // If descriptor 1 were left free, the open would take it, and console output would land in the
    // file.
    if (!opened.ok || opened.value <= STDERR_FILENO) return 11;
    const uint8_t byte = 'x';
    return DescriptorSink(STDOUT_FILENO).Put(&byte, 1) == kDosInvalidHandle
               ? 0
               : 12;
  });
  EXPECT_EQ(code, 0);
}

TEST(PosixStandardStreamsTest, ClosedPipeIsABrokenPipeError) {
  const int code = RunInChild([] {
    PrepareStandardStreams();
    int ends[2];
    if (pipe(ends) != 0) return 10;
    // With no reader left, a write raises SIGPIPE, which by default ends the process; the test
    // expects error 109 instead.
    close(ends[0]);
    const uint8_t byte = 'x';
    return DescriptorSink(ends[1]).Put(&byte, 1) == 109 ? 0 : 11;
  });
  EXPECT_EQ(code, 0);  // -1 when SIGPIPE ended the child
}

TEST(PosixExitTest, UnfinishedConsoleRowIsWrittenBeforeExit) {
  const ChildRun run = RunCapturing(STDOUT_FILENO, [] {
    // The last row has no line end: Exit has to write the row out and add one. The \r\n arrives as
    // a plain \n.
    WriteToConsole("first\r\nlast row");
    PosixPlatform().Exit(3);
  });
  EXPECT_EQ(run.code, 3);
  EXPECT_EQ(run.output, "first\nlast row\n");
}

TEST(PosixExitTest, FailedConsoleTurnsSuccessIntoTheConsoleFailure) {
  const ChildRun run = RunCapturing(STDERR_FILENO, [] {
    close(STDOUT_FILENO);
    WriteToConsole("lost");
    PosixPlatform().Exit(0);
  });
  EXPECT_EQ(run.code, kExitOutputFailed);
  EXPECT_NE(run.output.find("DOS error 6"), std::string::npos) << run.output;
}

TEST(PosixExitTest, FailedConsoleKeepsAFailureCode) {
  const ChildRun run = RunCapturing(STDERR_FILENO, [] {
    close(STDOUT_FILENO);
    WriteToConsole("lost");
    // The code 2 already tells of a failure, so it stays and, unlike after Exit(0), nothing goes
    // to standard error.
    PosixPlatform().Exit(2);
  });
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.output, "");
}

}  // namespace
}  // namespace logtally::platform
