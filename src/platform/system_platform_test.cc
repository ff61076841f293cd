// The rules that every system's platform follows alike: a lost console
// does not end in success, the refusal note fits its line, and an
// environment value is cut to the caller's capacity.
#include "platform/system_platform.h"

#include <gtest/gtest.h>

#include <string>

#include "base/exit_codes.h"
#include "testing/fake_platform.h"

namespace logtally::platform {
namespace {

// Each case gets its own FakePlatform, so the diagnostics read back belong to that case alone.
// Exit code 2 with a lost console stays 2 and says nothing.
TEST(SystemPlatformTest, ALostConsoleTurnsOnlySuccessIntoAnOutputFailure) {
  struct Case {
    int code;
    uint16_t consoleError;
    int exitCode;
    bool said;
  };
  const Case cases[] = {
      {kExitSuccess, 0, kExitSuccess, false},
      {kExitSuccess, kDosBrokenPipe, kExitOutputFailed, true},
      {2, kDosBrokenPipe, 2, false},
      {3, 0, 3, false},
  };
  for (const Case& c : cases) {
    FakePlatform system;
    EXPECT_EQ(ExitCodeAfterConsole(system, c.code, c.consoleError), c.exitCode)
        << c.code << " " << c.consoleError;
    const std::string said = system.Diagnostics();
    // Checked both ways: the message has to appear when the code was changed and stay away when it
    // was not.
    EXPECT_EQ(said.find("(DOS error 109)") != std::string::npos, c.said)
        << said;
  }
}

TEST(SystemPlatformTest, TheRefusalNoteIsOneLineCutToFitAndForgotten) {
  NoteRefusal("the disk is write-protected");
  EXPECT_EQ(NotedRefusal(), "the disk is write-protected");
  const std::string longNote(400, 'x');
  NoteRefusal(longNote);
  // The note's array has 160 bytes and the cut keeps one less.
  EXPECT_EQ(NotedRefusal(), longNote.substr(0, 159));
  ForgetRefusal();
  EXPECT_EQ(NotedRefusal(), "");
}

TEST(SystemPlatformTest, TicksCountFiftyFiveMillisecondsFromMidnight) {
  // 86,400,000 ms. Its last millisecond falls on the last tick without the clamp; 999 ms past the
  // end would give 1,570,927 and needs it.
  constexpr uint64_t kDay = uint64_t{24} * 60 * 60 * 1000;
  struct Case {
    uint64_t millis;
    uint32_t ticks;
  };
  const Case cases[] = {
      {0, 0},
      {54, 0},
      {55, 1},
      {kDay - 1, kTicksPerDay - 1},
      {kDay + 999, kTicksPerDay - 1},  // a leap second
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TicksAtMillisOfDay(c.millis), c.ticks) << c.millis << " ms";
  }
}

TEST(SystemPlatformTest, AnEnvironmentValueIsCutToTheCapacity) {
  struct Case {
    size_t capacity;
    const char* kept;
  };
  // NODE7 takes six bytes with its zero: 6 keeps it whole, 4 leaves three letters, 1 only the
  // terminator.
  const Case cases[] = {{10, "NODE7"}, {6, "NODE7"}, {4, "NOD"}, {1, ""}};
  for (const Case& c : cases) {
    // Filled beforehand, so that a copy that wrote nothing would fail the comparison.
    char out[10] = "unchanged";
    CopyEnvironmentValue("NODE7", out, c.capacity);
    EXPECT_STREQ(out, c.kept) << c.capacity;
  }
  // Capacity 0 has no room even for the terminator, so the buffer must keep its content.
  char untouched[2] = "u";
  CopyEnvironmentValue("NODE7", untouched, 0);
  EXPECT_STREQ(untouched, "u");
}

}  // namespace
}  // namespace logtally::platform
