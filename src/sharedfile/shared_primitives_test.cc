/*
 * Runs the shared file operations against an in-memory platform and checks what they return, which
 * calls they make, how long they pause and what they print. A test plants files and failures in
 * `fake`, calls an operation, then compares the recorded calls, the napped time and the
 * transcript. The installed platform is global, so a test that installs one of its own goes back
 * to `fake` before it ends.
 */
#include "sharedfile/shared_primitives.h"

#include <string>

#include "sharedfile/dos_state.h"
#include "sharedfile/pause.h"
#include "sharedfile/retry_count.h"
#include "testing/fake_platform_fixture.h"

namespace logtally {
namespace {

using platform::FakeCall;

class SharedPrimitivesTest : public FakePlatformTest {
 protected:
  void SetRetries(const char* value) {
    fake.SetEnvironment("RETRY_COUNT", value);
    ReadRetryCount();
  }
  // Counts attempts, not successes: the fake records an open before it decides whether it fails.
  int OpenCalls() const {
    int count = 0;
    for (const auto& call : fake.Calls()) count += call.call == FakeCall::Open;
    return count;
  }
  // Builds the whole report line; `error` is a text for some codes, such as ACCESS DENIED for 5,
  // and the bare number for others, such as 31.
  static std::string Report(const std::string& error, const std::string& name,
                            const std::string& operation) {
    return " DOS error [" + error + "] on file [" + name + "] during [" +
           operation + "]\n";
  }
  static std::string Times(int n, const std::string& line) {
    std::string all;
    for (int i = 0; i < n; ++i) all += line;
    return all;
  }
};

// Zero and text that is not a whole number fall back to 5, while a negative count is kept. A
// leading blank is skipped but a trailing one spoils the number, and a dollar sign starts a
// hexadecimal number, so $A gives 10.
TEST_F(SharedPrimitivesTest, RetryCountIsReadFromTheEnvironment) {
  struct Case {
    const char* value;  // nullptr: not set
    int16_t retries;
  };
  const Case cases[] = {
      {nullptr, 5},
      {"", 5},
      {"0", 5},
      {"many", 5},
      {"3 ", 5},
      {" 3", 3},
      {"$A", 10},
      {"$", 5},
      {"-", 5},
      {"-1", -1},
      {"+7", 7},
      {"32767", 32767},
      {"-32768", -32768},
      // Beyond the 16-bit range the count saturates, however long it is.
      {"32768", 32767},
      {"65536", 32767},
      {"65537", 32767},
      {"100000", 32767},
      {"4294967297", 32767},
      {"99999999999", 32767},
      {"$FFFFFFFFFFFF", 32767},
      {"-32769", -32768},
      {"-99999999999", -32768},
  };
  for (const Case& c : cases) {
    platform::FakePlatform local;
    platform::Install(&local);
    if (c.value != nullptr) local.SetEnvironment("RETRY_COUNT", c.value);
    ReadRetryCount();
    EXPECT_EQ(SharedRetries(), c.retries) << (c.value ? c.value : "unset");
  }
  // The last `local` no longer exists, so `fake` must be installed again before anything asks for
  // the current platform.
  platform::Install(&fake);
  SetRetries("5");
}

// Error 2 leaves SharedOpen before the report, so there is no pause and no second attempt, and
// DosResult still holds the 2 rather than kDosReported.
TEST_F(SharedPrimitivesTest, OpeningAMissingFileIsSilent) {
  EXPECT_EQ(SharedOpen("NOFILE", 0), kNoFile);
  EXPECT_EQ(DosResult(), 2);
  EXPECT_EQ(OpenCalls(), 1);
  EXPECT_EQ(fake.NappedMillis(), 0u);
  EXPECT_EQ(fake.Transcript(), "");
}

// The error is reported first and only then ends the loop. That check can still tell the error
// because LastDosError keeps the code while DosResult turns into kDosReported.
TEST_F(SharedPrimitivesTest,
       AMissingDirectoryIsReportedOnceWhateverTheRetries) {
  SetRetries("9");
  EXPECT_EQ(SharedOpen("NODIR/LOG1", 0), kNoFile);
  EXPECT_EQ(OpenCalls(), 1);
  EXPECT_EQ(DosResult(), kDosReported);
  EXPECT_GE(fake.NappedMillis(), 3000u);
  EXPECT_EQ(fake.Transcript(), Report("DIR NOT FOUND", "NODIR/LOG1", "OPEN"));
}

TEST_F(SharedPrimitivesTest, ALockedFileIsReportedAndTriedRetryCountTimes) {
  fake.PutFile("LOG1.TXT", "x");
  // More failures are planted than attempts allowed, so the retry count alone ends the loop; the
  // last attempt is followed by a pause too, hence five pauses.
  fake.FailCalls(FakeCall::Open, 5, 100);
  EXPECT_EQ(SharedOpen("LOG1.TXT", 0), kNoFile);
  EXPECT_EQ(OpenCalls(), 5);
  EXPECT_GE(fake.NappedMillis(), 5 * 3000u);
  EXPECT_EQ(fake.Transcript(),
            Times(5, Report("ACCESS DENIED", "LOG1.TXT", "OPEN")));
}

// A refusal that the platform knows to last is reported once with its
// reason and neither waited out nor tried again; the same error without a
// reason (a lock) is retried as before.
TEST_F(SharedPrimitivesTest, ALastingRefusalIsReportedOnceWithItsReason) {
  const std::string reason = "the file system is read-only";
  struct Case {
    const char* what;
    FakeCall call;
    int (*operation)();
    const char* word;
  };
  const Case cases[] = {
      {"open", FakeCall::Open, [] { return SharedOpen("F", 0); }, "OPEN"},
      {"create", FakeCall::Create, [] { return SharedCreate("F"); }, "CREAT"},
      {"replacement", FakeCall::Create,
       [] { return SharedCreateReplacement("F"); }, "CREAT"},
  };
  for (const Case& c : cases) {
    platform::FakePlatform local;
    StartFreshRun(local);
    local.PutFile("F", "x");
    local.lastingRefusal = reason;
    local.FailCalls(c.call, 5, 100);
    EXPECT_EQ(c.operation(), kNoFile) << c.what;
    EXPECT_EQ(local.NappedMillis(), 0u) << c.what;
    EXPECT_EQ(local.Transcript(),
              Report("ACCESS DENIED", "F", c.word) + "  " + reason + "\n")
        << c.what;
    EXPECT_EQ(DosResult(), kDosReported) << c.what;
  }
  // With error 31 the reason is neither printed nor a ground to stop: the open is tried five
  // times.
  StartFreshRun(fake);
  fake.PutFile("F", "x");
  fake.lastingRefusal = reason;
  fake.FailCalls(FakeCall::Open, 31, 100);
  EXPECT_EQ(SharedOpen("F", 0), kNoFile);
  EXPECT_EQ(fake.Transcript(), Times(5, Report("31", "F", "OPEN")));
}

// An open retries after error 4 too, where a read or a create would stop at once.
TEST_F(SharedPrimitivesTest, AnOpenThatSucceedsOnTheSecondAttemptReportsOnce) {
  fake.PutFile("LOG1.TXT", "x");
  fake.FailCalls(FakeCall::Open, 4);
  EXPECT_NE(SharedOpen("LOG1.TXT", 0), kNoFile);
  EXPECT_EQ(fake.Transcript(), Report("4", "LOG1.TXT", "OPEN"));
}

// For an open the recorded count is the mode byte: 2 | 0x40 gives 0x42, while DOS 2 gets the
// access byte unchanged.
TEST_F(SharedPrimitivesTest, OpenAsksForDenyNoneFromDosThreeOn) {
  fake.PutFile("F", "x");
  SharedOpen("F", 0);
  SharedOpen("F", 2);
  fake.dosVersion = 2;
  SharedOpen("F", 2);
  ASSERT_EQ(fake.Calls().size(), 3u);
  EXPECT_EQ(fake.Calls()[0].count, 0x40);
  EXPECT_EQ(fake.Calls()[1].count, 0x42);
  EXPECT_EQ(fake.Calls()[2].count, 0x02);
}

// A count of -1 skips both loops entirely, so handle 5 need not be open: the read never reaches
// the platform.
TEST_F(SharedPrimitivesTest, NoAttemptBelowOneRetry) {
  fake.PutFile("F", "x");
  SetRetries("-1");
  EXPECT_EQ(SharedOpen("F", 0), kNoFile);
  uint8_t buffer[4];
  EXPECT_EQ(SharedRead(5, buffer, 4), kNoFile);
  EXPECT_TRUE(fake.Calls().empty());
  EXPECT_EQ(fake.Transcript(), "");
}

TEST_F(SharedPrimitivesTest, NamesAreCutToSixtyFourAndTrimmedAtTheEnd) {
  std::string longName(70, 'a');
  fake.PutFile(longName.substr(0, 64), "x");
  EXPECT_NE(SharedOpen(longName, 0), kNoFile);
  fake.PutFile(" LEAD", "x");
  EXPECT_NE(SharedOpen(" LEAD  \t", 0), kNoFile);
  EXPECT_EQ(CurrentFileName(), " LEAD");
  fake.FailCalls(FakeCall::Create, 31);
  EXPECT_EQ(SharedCreate("OUT.TXT   "), kNoFile);
  EXPECT_EQ(fake.Transcript(), Report("31", "OUT.TXT", "CREAT"));
}

TEST_F(SharedPrimitivesTest, ABlankNameMakesNoDosCall) {
  EXPECT_EQ(SharedOpen("   ", 0), kNoFile);
  EXPECT_EQ(SharedCreate(""), kNoFile);
  EXPECT_FALSE(FileExists("  "));
  EXPECT_TRUE(fake.Calls().empty());
  EXPECT_EQ(fake.Transcript(), "");
}

TEST_F(SharedPrimitivesTest, AReadRetriesOnlyOnAccessDenied) {
  fake.PutFile("F", "abc");
  int handle = SharedOpen("F", 0);
  uint8_t buffer[8];
  fake.FailCalls(FakeCall::Read, 5, 2);
  EXPECT_EQ(SharedRead(handle, buffer, 8), 3);
  fake.FailCalls(FakeCall::Read, 31);
  EXPECT_EQ(SharedRead(handle, buffer, 8), kNoFile);
  // Two denied reads and the one that succeeds make three; error 31 adds a single fourth because
  // it ends the loop.
  EXPECT_EQ(fake.Counts(FakeCall::Read, "F").size(), 4u);
  EXPECT_EQ(fake.Transcript(), Times(2, Report("ACCESS DENIED", "F", "READ")) +
                                   Report("31", "F", "READ"));
}

// SharedWrite gets only a handle, so its report uses the name prepared last: the write goes to
// FIRST, yet the line names SECOND.
TEST_F(SharedPrimitivesTest, AReportNamesTheFileOfTheLatestNamedOperation) {
  int first = SharedCreate("FIRST");
  SharedCreate("SECOND");
  fake.FailCalls(FakeCall::Write, 29);
  const uint8_t text[] = "x";
  EXPECT_EQ(SharedWrite(first, text, 1), kNoFile);
  EXPECT_EQ(fake.Transcript(), Report("29", "SECOND", "WRITE"));
}

// The last block starts at (size - 1) / 128 * 128. For 300 bytes that is 256, and the mark at
// index 43 gives 299. For 256 bytes it is 128, not 256, so a full last block is still searched.
// For 200 bytes it is 128, so a mark at 150 is found at index 22 and one at 100 is never seen.
TEST_F(SharedPrimitivesTest, SeekBeforeEofMarkFindsTheMarkInTheLastBlock) {
  struct Case {
    const char* what;
    std::string bytes;
    int32_t position;
  };
  std::string withMarkAt150 =
      std::string(150, 'a') + '\x1a' + std::string(49, 'b');
  std::string onlyMarkAt100 =
      std::string(100, 'a') + '\x1a' + std::string(99, 'b');
  const Case cases[] = {
      {"empty", "", 0},
      {"300 bytes ending in 26", std::string(299, 'a') + '\x1a', 299},
      {"256 bytes without 26", std::string(256, 'a'), 256},
      {"26 at 150 with text after", withMarkAt150, 150},
      {"only 26 in an earlier block", onlyMarkAt100, 200},
  };
  for (const Case& c : cases) {
    fake.PutFile("F", c.bytes);
    int handle = SharedOpen("F", 2);
    SeekBeforeEofMark(handle);
    EXPECT_EQ(SeekPosition(), c.position) << c.what;
    SharedClose(handle);
  }
  // Five files make four reads because the empty one returns after the first seek; the counts are
  // the bytes asked for, so they stay 128 even where fewer remain.
  EXPECT_EQ(fake.Counts(FakeCall::Read, "F"),
            (std::vector<int>{128, 128, 128, 128}));
}

TEST_F(SharedPrimitivesTest, AFailedReadOfTheLastBlockAppendsAtTheEnd) {
  fake.PutFile("F", std::string(200, 'a'));
  int handle = SharedOpen("F", 2);
  fake.FailCalls(FakeCall::Read, 31);
  SeekBeforeEofMark(handle);
  EXPECT_EQ(SeekPosition(), 200);
}

TEST_F(SharedPrimitivesTest, FileExistsSearchesWithoutReporting) {
  fake.PutFile("F", "");
  fake.AddDirectory("DIR");
  EXPECT_TRUE(FileExists("F"));
  EXPECT_TRUE(FileExists("DIR"));
  EXPECT_FALSE(FileExists("G"));
  EXPECT_EQ(fake.Transcript(), "");
}

// Three seconds are about 54.5 ticks of 55 ms, so the pause runs to the 55th tick, 3025 ms after
// the start.
TEST_F(SharedPrimitivesTest, APauseOfThreeSecondsEndsAtTheFiftyFifthTick) {
  fake.SetMillisSinceMidnight(1000 * 55);
  PauseMillis(3000);
  EXPECT_EQ(ClockMillis(), (1000 + 55) * 55u);
}

// The clock falls back to zero after one second, so an end time three seconds ahead would never be
// reached; the pause has to stop at the restart.
TEST_F(SharedPrimitivesTest, APauseEndsEarlyWhenTheClockRestartsAtMidnight) {
  fake.SetMillisSinceMidnight(24ull * 3600 * 1000 - 1000);
  PauseMillis(3000);
  EXPECT_LT(ClockMillis(), 100u);
  EXPECT_LT(fake.NappedMillis(), 1100u);
}

TEST_F(SharedPrimitivesTest, ACreateRetriesOnlyOnAccessDenied) {
  int createCalls = 0;
  fake.FailCalls(FakeCall::Create, 5, 2);
  EXPECT_NE(SharedCreate("BULL.TXT"), kNoFile);
  fake.FailCalls(FakeCall::Create, 31);
  EXPECT_EQ(SharedCreate("BULL.TXT"), kNoFile);
  for (const auto& call : fake.Calls()) {
    createCalls += call.call == FakeCall::Create;
  }
  EXPECT_EQ(createCalls, 4);
  EXPECT_GE(fake.NappedMillis(), 3 * 3000u);
  EXPECT_EQ(fake.Transcript(),
            Times(2, Report("ACCESS DENIED", "BULL.TXT", "CREAT")) +
                Report("31", "BULL.TXT", "CREAT"));
}

// A create makes one attempt even at -1, where an open makes none.
TEST_F(SharedPrimitivesTest, ACreateMakesRetryCountAttemptsAndAtLeastOne) {
  struct Case {
    const char* retries;
    int attempts;
  };
  const Case cases[] = {{"5", 5}, {"2", 2}, {"1", 1}, {"-1", 1}};
  for (const Case& c : cases) {
    platform::FakePlatform local;
    platform::Install(&local);
    OpenConsole();
    local.SetEnvironment("RETRY_COUNT", c.retries);
    ReadRetryCount();
    local.FailCalls(FakeCall::Create, 5, 100);
    EXPECT_EQ(SharedCreate("BULL.ANS"), kNoFile) << c.retries;
    EXPECT_EQ(local.Calls().size(), static_cast<size_t>(c.attempts))
        << c.retries;
    EXPECT_EQ(local.Transcript(),
              Times(c.attempts, Report("ACCESS DENIED", "BULL.ANS", "CREAT")))
        << c.retries;
  }
  platform::Install(&fake);
  SetRetries("5");
}

}  // namespace
}  // namespace logtally
