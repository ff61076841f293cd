/*
 * Drives whole runs on a fake platform: a test puts a configuration and caller logs in place,
 * calls RunSequence and compares the transcript, the files opened, the caller table and the
 * bulletins. The first tests follow the testing pass and the reading pass through full, empty and
 * outdated logs. Later ones make a create, write, close, rename or read fail, to see which error
 * ends the run and whether the earlier bulletins are still there. Tests that loop over whole runs
 * start each on a platform of its own and install the fixture's again afterwards.
 */
#include "run/run_sequence.h"

#include <string>
#include <vector>

#include "callerlog/caller_table.h"
#include "callerlog/run_state.h"
#include "testing/fake_platform_fixture.h"
#include "testing/test_text.h"

namespace logtally {
namespace {

using platform::FakeCall;

// One complete record of `name` on 27 December 1991, `minutes` long.
std::string Record(const std::string& name, int minutes) {
  // A call counts both its first and its last minute, so 27 minutes run from 14:00 to 14:26. The
  // minute needs a zero in front while minutes - 1 is below 10: 5 gives 14:04, 11 gives 14:10.
  // Only values from 1 to 60 give a real clock time.
  return CrLfLines({"**********", "12-27-91 (14:00) " + name + " (A) Anytown",
                    "12-27-91 (14:" + std::string(minutes < 11 ? "0" : "") +
                        std::to_string(minutes - 1) + ") Logoff"});
}

// The rows shown before any log is opened: the banner with its empty row, the one skip name and
// the empty row after the list.
const char* const kSkipRows =
    "Logtally 2.0 12-27-91\n"
    "\n"
    "Skipping Sam Sysop                \n"
    "\n";

class RunSequenceTest : public FakePlatformTest {
 protected:
  void SetUp() override {
    FakePlatformTest::SetUp();
    fake.AddDirectory("logs");
  }
  // RunSequence is called without RunLogtally around it, so a good run returns and gives -1
  // instead of ending the process. ReadRetryCount is not called either: a test that sets
  // RETRY_COUNT has to call it first.
  int Run() {
    return ExitCodeOf([] { RunSequence(); });
  }
  std::vector<std::string> OpenedNames() const {
    std::vector<std::string> names;
    for (const auto& call : fake.Calls()) {
      if (call.call == FakeCall::kOpen) names.push_back(call.name);
    }
    return names;
  }
};

// CALLER1 is opened twice, by the testing pass and again by the reading pass. Sam Sysop is on the
// skip list, so log 2 adds nobody; Pat Sample's calls of 27 and 3 minutes share slot 1, which
// leaves NextSlot at 2.
TEST_F(RunSequenceTest, MultiLogRunShowsItsRowsAndReadsEveryLog) {
  fake.PutFile("Logtally.CFG", BoardConfig("YES", "3"));
  fake.PutFile("logs/CALLER1", Record("Pat Sample", 27) + "\r\n");
  fake.PutFile("logs/CALLER2", Record("Sam Sysop", 5) + "\r\n");
  fake.PutFile("logs/CALLER3", Record("Pat Sample", 3) + "\r\n");
  ASSERT_EQ(Run(), -1);
  EXPECT_EQ(fake.Transcript(), std::string(kSkipRows) +
                                   "\n"
                                   "TESTING Caller logs...\n"
                                   "Reading Caller log #1\n"
                                   "Line #3\n"
                                   "Reading Caller log #2\n"
                                   "Line #3\n"
                                   "Reading Caller log #3\n"
                                   "Line #3\n"
                                   "Writing the bulletins to disk...DONE!\n"
                                   "All done Sam Sysop, ready to load the "
                                   "board!\n");
  EXPECT_EQ(OpenedNames(), (std::vector<std::string>{
                               "Logtally.CFG", "logs/CALLER1", "logs/CALLER1",
                               "logs/CALLER2", "logs/CALLER3"}));
  ASSERT_EQ(NextSlot(), 2);
  EXPECT_EQ(CallerInSlot(1).Calls, 2);
  EXPECT_EQ(CallerInSlot(1).Minutes, 30);
}

TEST_F(RunSequenceTest, SingleLogRunWritesBothBulletins) {
  fake.PutFile("Logtally.CFG", BoardConfig("NO", "7"));
  fake.PutFile("logs/CALLER", Record("Pat Sample", 27) + "\r\n");
  ASSERT_EQ(Run(), -1);
  EXPECT_EQ(fake.Transcript(), std::string(kSkipRows) +
                                   "Line #3\n"
                                   "Writing the bulletins to disk...DONE!\n"
                                   "All done Sam Sysop, ready to load the "
                                   "board!\n");
  EXPECT_EQ(OpenedNames(), (std::vector<std::string>{
                               "Logtally.CFG", "logs/CALLER", "logs/CALLER"}));
  const std::string row =
      "Pat Sample                Anytown                    1 call     27 "
      "minutes\r\n";
  EXPECT_EQ(
      fake.FileBytes("BULL.TXT"),
      "           Logtally 2.0 \xe2 12-27-91  To The Board\r\n"
      "\r\n"
      "          Here is a list of names who have called so far today!\r\n"
      "\r\n" +
          row +
          "\r\n"
          "     There has been a total of 1 call using 27 minutes!\r\n"
          "\r\n"
          " Logtally brought to you by " LOGTALLY_CREDIT_AUTHOR
          " SysOp " LOGTALLY_CREDIT_BOARD "  " LOGTALLY_CREDIT_PHONE "\r\n");
  EXPECT_EQ(fake.FileBytes("BULL.ANS").substr(0, 8), "\x1b[2J\x1b[0m");
}

// An empty first log (a new node, a log cleared by a script) does not hide
// the calls in the others: the testing pass goes on to the next log.
TEST_F(RunSequenceTest, AnEmptyFirstLogLetsTheLaterLogsBeRead) {
  // No bytes, an end mark alone and a byte order mark alone each count as an empty log. Log 2 is
  // empty as well, so the testing pass has to move on twice; the reading pass then starts again at
  // log 1 and shows an empty progress row for both.
  for (const char* empty : {"", "\x1a", "\xEF\xBB\xBF"}) {
    platform::FakePlatform local;
    StartFreshRun(local);
    local.AddDirectory("logs");
    local.PutFile("Logtally.CFG", BoardConfig("YES", "3"));
    local.PutFile("logs/CALLER1", empty);
    local.PutFile("logs/CALLER2", "");
    local.PutFile("logs/CALLER3", Record("Pat Sample", 27) + "\r\n");
    ASSERT_EQ(Run(), -1);
    EXPECT_EQ(local.Transcript(), std::string(kSkipRows) +
                                      "\n"
                                      "TESTING Caller logs...\n"
                                      "Reading Caller log #1\n"
                                      "\n"  // an empty log's progress row
                                      "Reading Caller log #2\n"
                                      "\n"
                                      "Reading Caller log #3\n"
                                      "Line #3\n"
                                      "Writing the bulletins to disk...DONE!\n"
                                      "All done Sam Sysop, ready to load the "
                                      "board!\n");
    ASSERT_EQ(NextSlot(), 2);
    EXPECT_FALSE(RunState().FirstCaller);
    EXPECT_EQ(local.FileBytes("BULL.TXT").find("Congrats!"), std::string::npos);
  }
  platform::Install(&fake);
}

// The testing pass stops at log 2, the last one, and that is at its end too, so there is no
// reading pass and each log is opened once. The caller table is not started: NextSlot is 0, which
// is below 2 and sets FirstCaller.
TEST_F(RunSequenceTest, NoLogIsReadWhenEveryLogIsEmpty) {
  fake.PutFile("Logtally.CFG", BoardConfig("YES", "2"));
  fake.PutFile("logs/CALLER1", "\x1a");
  fake.PutFile("logs/CALLER2", "");
  ASSERT_EQ(Run(), -1);
  EXPECT_EQ(fake.Transcript(), std::string(kSkipRows) +
                                   "\n"
                                   "TESTING Caller logs...\n"
                                   "Writing the bulletins to disk...DONE!\n"
                                   "All done Sam Sysop, ready to load the "
                                   "board!\n");
  EXPECT_EQ(OpenedNames(),
            (std::vector<std::string>{"Logtally.CFG", "logs/CALLER1",
                                      "logs/CALLER2"}));
  EXPECT_EQ(NextSlot(), 0);
  EXPECT_TRUE(RunState().FirstCaller);
  EXPECT_NE(fake.FileBytes("BULL.TXT").find("Congrats!"), std::string::npos);
}

// The call is from the 26th, the day before the fake's date. Here the reading pass does run and
// starts the table, so NextSlot is 1 and not 0; FirstCaller is set all the same.
TEST_F(RunSequenceTest, LogsWithoutCallersOfTodayGiveTheFirstCallerNotice) {
  fake.PutFile("Logtally.CFG", BoardConfig("NO", "1"));
  fake.PutFile("logs/CALLER",
               CrLfLines({"**********", "12-26-91 (14:00) Pat (A) X",
                          "12-26-91 (14:10) x", ""}));
  ASSERT_EQ(Run(), -1);
  EXPECT_EQ(NextSlot(), 1);
  EXPECT_TRUE(RunState().FirstCaller);
}

// Log 1 holds something to read, so the testing pass does not go on to log 2 and the reading pass
// is the one that fails there. That is before CreateOutputs, so no bulletin has been touched.
TEST_F(RunSequenceTest, AMissingLaterLogLeavesTheBulletinsAsTheyWere) {
  fake.PutFile("Logtally.CFG", BoardConfig("YES", "3"));
  fake.PutFile("logs/CALLER1", Record("Pat Sample", 27) + "\r\n");
  fake.PutFile("BULL.TXT", "old plain");
  fake.PutFile("BULL.ANS", "old ansi");
  EXPECT_EQ(Run(), 2);
  std::string transcript = fake.Transcript();
  EXPECT_NE(transcript.find("Reading Caller log #2\n"
                            "Runtime error 002 at OPEN logs/CALLER2.\n"),
            std::string::npos);
  EXPECT_EQ(transcript.find("DONE!"), std::string::npos);
  EXPECT_EQ(fake.FileBytes("BULL.TXT"), "old plain");
  EXPECT_EQ(fake.FileBytes("BULL.ANS"), "old ansi");
}

TEST_F(RunSequenceTest, AFailedAnsiCreateLeavesBothBulletinsAsTheyWere) {
  fake.PutFile("Logtally.CFG", BoardConfig("NO", "1"));
  fake.PutFile("logs/CALLER", Record("Pat Sample", 27) + "\r\n");
  fake.PutFile("BULL.TXT", "old plain");
  fake.PutFile("BULL.ANS", "old ansi");
  // Error 5 on five creates of BULL.ANS uses up the attempts. The plain bulletin's new file is
  // created before that one, so BULL.TXT.new has to be removed again.
  fake.FailCalls(FakeCall::kCreate, 5, 5, "BULL.ANS");
  EXPECT_EQ(Run(), 255);
  EXPECT_EQ(fake.FileBytes("BULL.TXT"), "old plain");
  EXPECT_EQ(fake.FileBytes("BULL.ANS"), "old ansi");
  EXPECT_FALSE(fake.HasFile("BULL.TXT.new"));
  EXPECT_NE(fake.Transcript().find(
                " DOS error [ACCESS DENIED] on file [BULL.ANS] during "
                "[CREAT]\nRuntime error 255 at CREATE BULL.ANS.\n"),
            std::string::npos);
}

// Each log holds one empty line. That is enough not to be at its end, so the testing pass stops at
// log 1 and the reading pass opens all 100.
TEST_F(RunSequenceTest, LogNumbersAboveNinetyNineKeepAllTheirDigits) {
  fake.PutFile("Logtally.CFG", BoardConfig("YES", "100"));
  for (int log = 1; log <= 100; ++log) {
    fake.PutFile("logs/CALLER" + std::to_string(log), "\r\n");
  }
  ASSERT_EQ(Run(), -1) << fake.Transcript();
  EXPECT_EQ(OpenedNames().back(), "logs/CALLER100");
}

// 36 characters of directory, 8 of base name and one digit make a path of 45, and none of them may
// be cut.
TEST_F(RunSequenceTest, ALongDirectoryKeepsTheBaseNameAndNumber) {
  std::string directory = std::string(35, 'd') + "/";
  fake.AddDirectory(std::string(35, 'd'));
  fake.PutFile("Logtally.CFG",
               CrLfLines({"YES", "2", "YES", "CALLERXX", directory, "B.TXT",
                          "B.ANS", "Board", "Sysop"}));
  fake.PutFile(directory + "CALLERXX1", "\r\n");
  fake.PutFile(directory + "CALLERXX2", "\r\n");
  ASSERT_EQ(Run(), -1);
  EXPECT_EQ(OpenedNames().back(), directory + "CALLERXX2");
}

TEST_F(RunSequenceTest, TodayStampIsMonthDayAndTheYearsLastTwoDigits) {
  struct Case {
    platform::Date date;
    const char* stamp;
  };
  // The year is taken modulo 100, so 2000 and 2100 both give 00 and 2126 gives 26. A month or day
  // below 10 gets a zero in front.
  const Case cases[] = {
      {{1991, 12, 27}, "12-27-91"}, {{1999, 12, 31}, "12-31-99"},
      {{2000, 1, 5}, "01-05-00"},   {{2009, 3, 7}, "03-07-09"},
      {{2100, 2, 1}, "02-01-00"},   {{2126, 12, 22}, "12-22-26"}};
  for (const Case& c : cases) {
    fake.SetDate(c.date);
    BuildTodayStamp();
    EXPECT_EQ(RunState().TodayStamp.View(), c.stamp);
  }
}

TEST_F(RunSequenceTest, ARetryCountThatAllowsNoAttemptIsNamedBeforeTheError) {
  fake.PutFile("Logtally.CFG", BoardConfig("NO", "1"));
  fake.SetEnvironment("RETRY_COUNT", "-1");
  // Logtally.CFG is there, yet a count of -1 allows not even a first attempt, so the first open of
  // the run gives error 5 right after the banner.
  ReadRetryCount();
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(fake.Transcript(),
            "Logtally 2.0 12-27-91\n"
            "\n"
            "RETRY_COUNT is -1: no attempt is made to open or read a file\n"
            "Runtime error 005 at OPEN Logtally.CFG.\n");
}

TEST_F(RunSequenceTest, ABulletinCreateThatMeetsALockIsRetried) {
  fake.PutFile("Logtally.CFG", BoardConfig("NO", "1"));
  fake.PutFile("logs/CALLER", Record("Pat Sample", 27) + "\r\n");
  // Two creates fail and the third works, so the run ends well after two waits of at least 3000
  // milliseconds each.
  fake.FailCalls(FakeCall::kCreate, 5, 2, "BULL.ANS");
  ASSERT_EQ(Run(), -1);
  const std::string report =
      " DOS error [ACCESS DENIED] on file [BULL.ANS] during [CREAT]\n";
  // The reports follow the progress row, which is ended only afterwards.
  EXPECT_NE(fake.Transcript().find("Line #3" + report + report +
                                   "\nWriting the bulletins to disk...DONE!\n"),
            std::string::npos)
      << fake.Transcript();
  EXPECT_GE(fake.NappedMillis(), 2 * 3000u);
  EXPECT_NE(fake.FileBytes("BULL.ANS").find("Pat Sample"), std::string::npos);
}

TEST_F(RunSequenceTest, AFailureWhileWritingLeavesBothBulletinsAsTheyWere) {
  struct Case {
    const char* what;
    FakeCall call;
    const char* newFile;
    const char* end;
  };
  const Case cases[] = {
      {"a write of the plain bulletin", FakeCall::kWrite, "BULL.TXT.new",
       "Runtime error 255 at WRITE BULL.TXT.\n"},
      {"the close of the plain bulletin", FakeCall::kClose, "BULL.TXT.new",
       "Runtime error 255 at CLOSE BULL.TXT.\n"},
      {"the close of the ANSI bulletin", FakeCall::kClose, "BULL.ANS.new",
       "Runtime error 255 at CLOSE BULL.ANS.\n"},
  };
  for (const Case& c : cases) {
    platform::FakePlatform local;
    StartFreshRun(local);
    local.AddDirectory("logs");
    local.PutFile("Logtally.CFG", BoardConfig("NO", "1"));
    local.PutFile("logs/CALLER", Record("Pat Sample", 27) + "\r\n");
    local.PutFile("BULL.TXT", "old plain");
    local.PutFile("BULL.ANS", "old ansi");
    // The failure is set on the .new name, where the bytes go, but the error line names the
    // bulletin itself. One failure with this error ends the run. CloseOutputs comes before
    // ReplaceOutputs, so at that point neither old bulletin has been replaced.
    local.FailCalls(c.call, 29, 1, c.newFile);
    EXPECT_EQ(Run(), 255) << c.what;
    EXPECT_EQ(local.FileBytes("BULL.TXT"), "old plain") << c.what;
    EXPECT_EQ(local.FileBytes("BULL.ANS"), "old ansi") << c.what;
    EXPECT_FALSE(local.HasFile("BULL.TXT.new")) << c.what;
    EXPECT_FALSE(local.HasFile("BULL.ANS.new")) << c.what;
    const std::string transcript = local.Transcript();
    EXPECT_NE(transcript.find(c.end), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find(".new"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("DONE!"), std::string::npos) << c.what;
  }
  platform::Install(&fake);
}

class FailedReplacementTest : public RunSequenceTest,
                              public testing::WithParamInterface<const char*> {
};

// The report names the bulletin that failed; the runtime error names both.
TEST_P(FailedReplacementTest, IsReportedAndNamesBothBulletins) {
  const std::string failing = GetParam();
  fake.PutFile("Logtally.CFG", BoardConfig("NO", "1"));
  fake.PutFile("logs/CALLER", Record("Pat Sample", 27) + "\r\n");
  fake.PutFile("BULL.TXT", "old plain");
  fake.PutFile("BULL.ANS", "old ansi");
  // One bulletin's commit fails once. ReplaceOutputs finds no earlier output lost, so it keeps the
  // pending error and joins both names with " and "; the error line is the same whichever failed.
  // One bulletin must not end up new while the other stays old.
  fake.FailCalls(FakeCall::kCommit, 39, 1, failing);
  EXPECT_EQ(Run(), 255);
  EXPECT_NE(fake.Transcript().find(
                "Writing the bulletins to disk..."
                " DOS error [39] on file [" +
                failing +
                "] during [RENAME]\n"
                "Runtime error 255 at RENAME BULL.TXT and BULL.ANS.\n"),
            std::string::npos)
      << fake.Transcript();
  EXPECT_EQ(fake.Transcript().find("DONE!"), std::string::npos);
  EXPECT_EQ(fake.FileBytes("BULL.TXT"), "old plain");
  EXPECT_EQ(fake.FileBytes("BULL.ANS"), "old ansi");
  EXPECT_FALSE(fake.HasFile("BULL.ANS.new"));
}

INSTANTIATE_TEST_SUITE_P(EitherBulletin, FailedReplacementTest,
                         testing::Values("BULL.ANS", "BULL.TXT"));

TEST_F(RunSequenceTest, AReadThatFailsMidLogNamesTheReadAndTheLog) {
  // With a count of 1, the one failed read set below ends the run instead of being tried again.
  fake.SetEnvironment("RETRY_COUNT", "1");
  ReadRetryCount();
  fake.PutFile("Logtally.CFG", BoardConfig("NO", "1"));
  std::string log;
  // Six records of 78 bytes, 468 in all, make the log longer than one block.
  for (int i = 0; i < 6; ++i) log += Record("Pat Sample", 27);
  fake.PutFile("logs/CALLER", log + "\r\n");
  fake.PutFile("BULL.TXT", "old plain");
  // The testing pass reads one block, the reading pass fails on its second.
  fake.FailCallsAfter(FakeCall::kRead, 2, 5, 1, "logs/CALLER");
  EXPECT_EQ(Run(), 255);
  // One read by the testing pass and two by the reading pass, the last of them the one that fails.
  EXPECT_EQ(fake.Counts(FakeCall::kRead, "logs/CALLER").size(), 3u);
  const std::string transcript = fake.Transcript();
  EXPECT_NE(transcript.find(" DOS error [ACCESS DENIED] on file [logs/CALLER] "
                            "during [READ]\n"
                            "Runtime error 255 at READ logs/CALLER.\n"),
            std::string::npos)
      << transcript;
  EXPECT_EQ(fake.FileBytes("BULL.TXT"), "old plain");
}

}  // namespace
}  // namespace logtally
