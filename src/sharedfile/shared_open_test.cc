/*
 * Checks the opens, creates and lookups against a fake platform that records each DOS call, adds
 * up the pauses and keeps the console text. A test queues failures with FailCalls, runs an
 * operation, then compares the number of calls, the time napped and the whole transcript, so an
 * extra report fails as surely as a missing one. The retry count is 5 unless a test sets another.
 * State such as the transcript builds up within a test, so later expectations include what earlier
 * operations printed.
 */
#include "sharedfile/shared_open.h"

#include <string>

#include "sharedfile/dos_state.h"
#include "sharedfile/retry_count.h"
#include "sharedfile/shared_io.h"
#include "testing/fake_platform_fixture.h"

namespace logtally {
namespace {

using platform::FakeCall;

class SharedOpenTest : public FakePlatformTest {
 protected:
  int OpenCalls() const {
    int count = 0;
    for (const auto& call : fake.Calls()) count += call.call == FakeCall::kOpen;
    return count;
  }
};

TEST_F(SharedOpenTest, OpeningAMissingFileIsSilent) {
  EXPECT_EQ(SharedOpen("NOFILE", 0), kNoFile);
  // The raw error 2 is still there because nothing was reported; a report would have left
  // kDosReported.
  EXPECT_EQ(DosResult(), 2);
  EXPECT_EQ(OpenCalls(), 1);
  EXPECT_EQ(fake.NappedMillis(), 0u);
  EXPECT_EQ(fake.Transcript(), "");
}

TEST_F(SharedOpenTest, AMissingDirectoryIsReportedOnceWhateverTheRetries) {
  SetRetryCount("9");
  EXPECT_EQ(SharedOpen("NODIR/LOG1", 0), kNoFile);
  EXPECT_EQ(OpenCalls(), 1);
  EXPECT_EQ(DosResult(), kDosReported);
  EXPECT_GE(fake.NappedMillis(), 3000u);
  EXPECT_EQ(fake.Transcript(),
            DosReport("DIR NOT FOUND", "NODIR/LOG1", "OPEN"));
}

TEST_F(SharedOpenTest, ALockedFileIsReportedAndTriedRetryCountTimes) {
  fake.PutFile("LOG1.TXT", "x");
  // A hundred queued failures outlast the five attempts, so it is the retry count that ends the
  // loop.
  fake.FailCalls(FakeCall::kOpen, 5, 100);
  EXPECT_EQ(SharedOpen("LOG1.TXT", 0), kNoFile);
  EXPECT_EQ(OpenCalls(), 5);
  // One pause of at least 3000 ms for each report, so 15000 ms in all.
  EXPECT_GE(fake.NappedMillis(), 5 * 3000u);
  EXPECT_EQ(fake.Transcript(),
            Repeated(5, DosReport("ACCESS DENIED", "LOG1.TXT", "OPEN")));
}

// A refusal that the platform knows to last is reported once with its
// reason and neither waited out nor tried again; the same error without a
// reason (a lock) is retried as before.
TEST_F(SharedOpenTest, ALastingRefusalIsReportedOnceWithItsReason) {
  const std::string reason = "the file system is read-only";
  struct Case {
    const char* what;
    FakeCall call;
    int (*operation)();
    const char* word;
  };
  const Case cases[] = {
      {"open", FakeCall::kOpen, [] { return SharedOpen("F", 0); }, "OPEN"},
      {"create", FakeCall::kCreate, [] { return SharedCreate("F"); }, "CREAT"},
      {"replacement", FakeCall::kCreate,
       [] { return SharedCreateReplacement("F"); }, "CREAT"},
  };
  for (const Case& c : cases) {
    // A new platform for each case starts its pauses and transcript from nothing, so the exact
    // comparisons hold for that case alone.
    platform::FakePlatform local;
    StartFreshRun(local);
    local.PutFile("F", "x");
    local.lastingRefusal = reason;
    local.FailCalls(c.call, 5, 100);
    EXPECT_EQ(c.operation(), kNoFile) << c.what;
    EXPECT_EQ(local.NappedMillis(), 0u) << c.what;
    EXPECT_EQ(local.Transcript(),
              DosReport("ACCESS DENIED", "F", c.word) + "  " + reason + "\n")
        << c.what;
    EXPECT_EQ(DosResult(), kDosReported) << c.what;
  }
  StartFreshRun(fake);
  fake.PutFile("F", "x");
  fake.lastingRefusal = reason;
  // A lasting reason is set here as well, yet error 31 gets all five attempts and its reports
  // carry no reason line.
  fake.FailCalls(FakeCall::kOpen, 31, 100);
  EXPECT_EQ(SharedOpen("F", 0), kNoFile);
  EXPECT_EQ(fake.Transcript(), Repeated(5, DosReport("31", "F", "OPEN")));
}

// A name longer than the system takes cannot come right by waiting: it is
// reported once, with a line that says so.
TEST_F(SharedOpenTest, APathOverTheSystemsLimitIsReportedOnceAndSaysSo) {
  const std::string tooLong = "  the path is longer than the system allows\n";
  SetRetryCount("9");
  fake.FailCalls(FakeCall::kOpen, platform::kDosFilenameExceedsRange, 9);
  EXPECT_EQ(SharedOpen("F", 0), kNoFile);
  EXPECT_EQ(OpenCalls(), 1);
  fake.FailCalls(FakeCall::kCreate, platform::kDosFilenameExceedsRange, 9);
  EXPECT_EQ(SharedCreateReplacement("F"), kNoFile);
  EXPECT_EQ(fake.NappedMillis(), 0u);
  EXPECT_EQ(fake.Transcript(), DosReport("206", "F", "OPEN") + tooLong +
                                   DosReport("206", "F", "CREAT") + tooLong);
  EXPECT_EQ(DosResult(), kDosReported);
}

TEST_F(SharedOpenTest, AnOpenThatSucceedsOnTheSecondAttemptReportsOnce) {
  fake.PutFile("LOG1.TXT", "x");
  // Without a count FailCalls fails one call, so the second attempt succeeds. Error 4 shows that
  // an open also retries errors other than access denied, where a create would stop.
  fake.FailCalls(FakeCall::kOpen, 4);
  EXPECT_NE(SharedOpen("LOG1.TXT", 0), kNoFile);
  EXPECT_EQ(fake.Transcript(), DosReport("4", "LOG1.TXT", "OPEN"));
}

TEST_F(SharedOpenTest, OpenAsksForDenyNoneFromDosThreeOn) {
  fake.PutFile("F", "x");
  SharedOpen("F", 0);
  SharedOpen("F", 2);
  fake.dosVersion = 2;
  SharedOpen("F", 2);
  // An assertion that ends the test, since the lines below index three recorded calls.
  ASSERT_EQ(fake.Calls().size(), 3u);
  // The open mode is recorded in `count`: 0 and 2 with the 0x40 bit added, then a bare 2 under DOS
  // 2.
  EXPECT_EQ(fake.Calls()[0].count, 0x40);
  EXPECT_EQ(fake.Calls()[1].count, 0x42);
  EXPECT_EQ(fake.Calls()[2].count, 0x02);
}

TEST_F(SharedOpenTest, NoAttemptBelowOneRetry) {
  fake.PutFile("F", "x");
  SetRetryCount("-1");
  EXPECT_EQ(SharedOpen("F", 0), kNoFile);
  uint8_t buffer[4];
  // The read obeys the same retry count, so it returns before the platform ever sees handle 5.
  EXPECT_EQ(SharedRead(5, buffer, 4), kNoFile);
  EXPECT_TRUE(fake.Calls().empty());
  EXPECT_EQ(fake.Transcript(), "");
}

TEST_F(SharedOpenTest, NamesAreCutToSixtyFourAndTrimmedAtTheEnd) {
  std::string longName(70, 'a');
  // Only the name of 64 characters exists, so the open of 70 succeeds only if the last 6 are cut.
  fake.PutFile(longName.substr(0, 64), "x");
  EXPECT_NE(SharedOpen(longName, 0), kNoFile);
  fake.PutFile(" LEAD", "x");
  // The leading blank belongs to the name; only the blanks and the tab at the end go.
  EXPECT_NE(SharedOpen(" LEAD  \t", 0), kNoFile);
  EXPECT_EQ(CurrentFileName(), " LEAD");
  // The forced failure brings the name into a report, which shows that a create trims it as well.
  fake.FailCalls(FakeCall::kCreate, 31);
  EXPECT_EQ(SharedCreate("OUT.TXT   "), kNoFile);
  EXPECT_EQ(fake.Transcript(), DosReport("31", "OUT.TXT", "CREAT"));
}

TEST_F(SharedOpenTest, ABlankNameMakesNoDosCall) {
  EXPECT_EQ(SharedOpen("   ", 0), kNoFile);
  EXPECT_EQ(SharedCreate(""), kNoFile);
  EXPECT_FALSE(FileExists("  "));
  EXPECT_TRUE(fake.Calls().empty());
  EXPECT_EQ(fake.Transcript(), "");
}

TEST_F(SharedOpenTest, FileExistsSearchesWithoutReporting) {
  fake.PutFile("F", "");
  fake.AddDirectory("DIR");
  EXPECT_TRUE(FileExists("F"));
  // A directory counts as existing, so a true result does not promise something that can be opened
  // as a file.
  EXPECT_TRUE(FileExists("DIR"));
  EXPECT_FALSE(FileExists("G"));
  EXPECT_EQ(fake.Transcript(), "");
}

TEST_F(SharedOpenTest, ACreateRetriesOnlyOnAccessDenied) {
  int createCalls = 0;
  // Two refusals, then success on the third attempt; the single error 31 queued next ends its
  // create at once. That makes 3 + 1 = 4 create calls and three reports, each with its pause.
  fake.FailCalls(FakeCall::kCreate, 5, 2);
  EXPECT_NE(SharedCreate("BULL.TXT"), kNoFile);
  fake.FailCalls(FakeCall::kCreate, 31);
  EXPECT_EQ(SharedCreate("BULL.TXT"), kNoFile);
  for (const auto& call : fake.Calls()) {
    createCalls += call.call == FakeCall::kCreate;
  }
  EXPECT_EQ(createCalls, 4);
  EXPECT_GE(fake.NappedMillis(), 3 * 3000u);
  EXPECT_EQ(fake.Transcript(),
            Repeated(2, DosReport("ACCESS DENIED", "BULL.TXT", "CREAT")) +
                DosReport("31", "BULL.TXT", "CREAT"));
}

TEST_F(SharedOpenTest, ACreateMakesRetryCountAttemptsAndAtLeastOne) {
  struct Case {
    const char* retries;
    int attempts;
  };
  // The count -1 still gives one attempt, unlike SharedOpen, which makes none.
  const Case cases[] = {{"5", 5}, {"2", 2}, {"1", 1}, {"-1", 1}};
  for (const Case& c : cases) {
    platform::FakePlatform local;
    platform::Install(&local);
    OpenConsole();
    local.SetEnvironment("RETRY_COUNT", c.retries);
    // Has to follow SetEnvironment, or the count of the previous case would still apply.
    ReadRetryCount();
    local.FailCalls(FakeCall::kCreate, 5, 100);
    EXPECT_EQ(SharedCreate("BULL.ANS"), kNoFile) << c.retries;
    // Counts calls of every kind, so it also shows that nothing but the creates was recorded.
    EXPECT_EQ(local.Calls().size(), static_cast<size_t>(c.attempts))
        << c.retries;
    EXPECT_EQ(
        local.Transcript(),
        Repeated(c.attempts, DosReport("ACCESS DENIED", "BULL.ANS", "CREAT")))
        << c.retries;
  }
  // The last local platform is gone by now, so the fixture's own must be installed again, and the
  // count left at -1 by the last case goes back to 5.
  platform::Install(&fake);
  SetRetryCount("5");
}

}  // namespace
}  // namespace logtally
