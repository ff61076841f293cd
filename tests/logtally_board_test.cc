// The built program on a board as it is really kept: files written by Linux
// tools, names copied from a DOS board, nodes that view the bulletins or run
// at the same moment, faults and signals while the bulletins are written,
// and names that must neither block the run nor destroy a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board_layout.h"
#include "program_test_support.h"
#include "testing/test_text.h"

namespace logtally {
namespace {

namespace fs = std::filesystem;
using platform::LockHolder;
using platform::LockKind;

// The configuration of a board with the one log logs/CALLER.
TestConfig OneLogConfig(const std::string& logDirectory = "logs/",
                        const std::string& plain = "BULL.TXT",
                        const std::string& ansi = "BULL.ANS") {
  TestConfig config;
  config.multiLog = "NO";
  config.logCount = "1";
  config.logDirectory = logDirectory;
  config.plainBulletinFile = plain;
  config.ansiBulletinFile = ansi;
  return config;
}

// Its lines, for tests that change one of them or end them otherwise.
std::vector<std::string> ConfigFields(const std::string& logDirectory = "logs/",
                                      const std::string& plain = "BULL.TXT",
                                      const std::string& ansi = "BULL.ANS") {
  return ConfigLines(OneLogConfig(logDirectory, plain, ansi));
}

std::string Joined(const std::vector<std::string>& lines,
                   const std::string& lineEnd) {
  return JoinedLines(lines, lineEnd);
}

// Pat Sample and Lee Other call once each; every line ends with `lineEnd`.
std::string TwoVisitLog(const std::string& lineEnd = "\r\n") {
  return LoggedVisit("Pat Sample", "Anytown", "14:05", "14:31", lineEnd) +
         LoggedVisit("Lee Other", "Elsewhere", "09:58", "10:07", lineEnd) +
         "**********" + lineEnd;
}

const std::vector<std::string> kTwoVisitRows = {
    CallerRow("Pat Sample", "Anytown", 1, 27),
    CallerRow("Lee Other", "Elsewhere", 1, 10)};
const std::string kTwoVisitTotals =
    "There has been a total of 2 calls using 37 minutes!";

// A one-log board with the two visits and the earlier bulletins.
void LayOutTwoVisitBoard(const ScratchBoard& board) {
  LayOutBoard(board, ConfigText(OneLogConfig()),
              {{"logs/CALLER", TwoVisitLog()}});
  WriteEarlierBulletins(board);
}

void ExpectTwoVisitBulletin(const std::string& plain) {
  EXPECT_EQ(PlainBulletinRows(plain), kTwoVisitRows) << plain;
  EXPECT_EQ(PlainTotalsLine(plain), kTwoVisitTotals) << plain;
}

// Every entry of the board (paths relative to it), without the run's own
// output files, so that a new file left behind shows.
std::set<std::string> BoardEntries(const ScratchBoard& board) {
  const fs::path root = board.Path("");
  std::set<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    if (name.rfind(".out", 0) == 0 || name.rfind(".err", 0) == 0) continue;
    entries.insert(name);
  }
  return entries;
}

// Names each parameterised case by its `what`.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& caseInfo) {
  return caseInfo.param.what;
}

mode_t PermissionsOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// --- Files written by Linux tools ----------------------------------------

struct LineEndCase {
  const char* what;
  std::string config;
  std::string log;
};

void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.what; }

class LineEndsTest : public testing::TestWithParam<LineEndCase> {};

TEST_P(LineEndsTest, GiveTheSameCallsAsCrLf) {
  const LineEndCase& c = GetParam();
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  board.Write("Logtally.CFG", c.config);
  board.Write("logs/CALLER", c.log);
  ProgramRun run = RunProgram(board);

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  ExpectTwoVisitBulletin(board.Read("BULL.TXT"));
  // Seven lines: the counter shows the lines read before each one.
  EXPECT_NE(run.out.find("Line #6\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("DONE!\nAll done Sam Sysop"), std::string::npos)
      << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    BoardTest, LineEndsTest,
    testing::Values(
        LineEndCase{"LfOnly", Joined(ConfigFields(), "\n"), TwoVisitLog("\n")},
        LineEndCase{"CrOnly", Joined(ConfigFields(), "\r"), TwoVisitLog("\r")},
        LineEndCase{"LfConfigCrLfLog", Joined(ConfigFields(), "\n"),
                    TwoVisitLog("\r\n")},
        LineEndCase{
            "MixedInOneFile",
            Joined({"NO", "1", "YES"}, "\r\n") +
                Joined({"CALLER", "logs/", "BULL.TXT"}, "\n") +
                Joined({"BULL.ANS", "The Board", "Sam Sysop"}, "\r") +
                "Sam Sysop\n",
            LoggedVisit("Pat Sample", "Anytown", "14:05", "14:31", "\n") +
                LoggedVisit("Lee Other", "Elsewhere", "09:58", "10:07",
                            "\r\n") +
                "**********\r"},
        LineEndCase{"ByteOrderMarkBeforeTheConfiguration",
                    "\xEF\xBB\xBF" + Joined(ConfigFields(), "\r\n"),
                    TwoVisitLog()},
        LineEndCase{"ByteOrderMarkBeforeTheLog", Joined(ConfigFields(), "\r\n"),
                    "\xEF\xBB\xBF" + TwoVisitLog("\n")}),
    CaseName<LineEndCase>);

// --- DOS-style names -----------------------------------------------------

TEST(BoardTest, BackslashesInNamesAreDirectorySeparators) {
  ScratchBoard board;
  board.Write("Logtally.CFG",
              Joined(ConfigFields("logs\\", "bulletins\\TODAY.TXT",
                                  "bulletins\\TODAY.ANS"),
                     "\r\n"));
  board.Write("logs/CALLER", TwoVisitLog());
  board.Write("bulletins/TODAY.TXT", kEarlierPlain);
  board.Write("bulletins/TODAY.ANS", kEarlierAnsi);
  const std::set<std::string> before = BoardEntries(board);
  ProgramRun run = RunProgram(board);

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  ExpectTwoVisitBulletin(board.Read("bulletins/TODAY.TXT"));
  EXPECT_NE(board.Read("bulletins/TODAY.ANS"), kEarlierAnsi);
  EXPECT_EQ(BoardEntries(board), before);
}

struct DriveLetterCase {
  const char* what;
  int line;
  std::string value;
};

void PrintTo(const DriveLetterCase& c, std::ostream* os) { *os << c.what; }

class DriveLetterNameTest : public testing::TestWithParam<DriveLetterCase> {};

TEST_P(DriveLetterNameTest, IsRefusedBeforeAnyLogIsOpened) {
  const DriveLetterCase& c = GetParam();
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  std::vector<std::string> fields = ConfigFields();
  fields[static_cast<size_t>(c.line - 1)] = c.value;
  board.Write("Logtally.CFG", Joined(fields, "\r\n"));
  ProgramRun run = RunProgram(board);

  EXPECT_EQ(run.exitCode, 78) << run.out << run.err;
  EXPECT_NE(run.out.find("Logtally.CFG line " + std::to_string(c.line) +
                         ": \"" + c.value + "\""),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Line #"), std::string::npos) << run.out;
  ExpectEarlierBulletins(board);
}

INSTANTIATE_TEST_SUITE_P(
    BoardTest, DriveLetterNameTest,
    testing::Values(DriveLetterCase{"LogBaseName", 4, "C:CALLER"},
                    DriveLetterCase{"LogDirectory", 5, "C:\\BBS\\LOGS\\"},
                    DriveLetterCase{"PlainBulletin", 6, "d:\\BULL.TXT"},
                    DriveLetterCase{"AnsiBulletin", 7, "C:/BBS/BULL.ANS"}),
    CaseName<DriveLetterCase>);

// --- RETRY_COUNT and the command line -----------------------------------

struct RetryCountCase {
  const char* what;
  std::string value;
  int exitCode;
};

void PrintTo(const RetryCountCase& c, std::ostream* os) { *os << c.what; }

class RetryCountValueTest : public testing::TestWithParam<RetryCountCase> {};

TEST_P(RetryCountValueTest, AllowsAttemptsUpToItsLimits) {
  const RetryCountCase& c = GetParam();
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  ProgramRun run = RunProgram(board, "", "RETRY_COUNT=" + c.value);

  EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
  if (c.exitCode == 0) {
    ExpectTwoVisitBulletin(board.Read("BULL.TXT"));
    return;
  }
  // The run says why nothing was even tried, before the runtime error.
  const size_t why = run.out.find("RETRY_COUNT");
  const size_t error = run.out.find("Runtime error 005 at OPEN Logtally.CFG.");
  ASSERT_NE(why, std::string::npos) << run.out;
  ASSERT_NE(error, std::string::npos) << run.out;
  EXPECT_LT(why, error);
  EXPECT_NE(run.out.find(c.value, why), std::string::npos) << run.out;
  ExpectEarlierBulletins(board);
}

INSTANTIATE_TEST_SUITE_P(
    BoardTest, RetryCountValueTest,
    testing::Values(RetryCountCase{"AHundredThousand", "100000", 0},
                    RetryCountCase{"BeyondThirtyTwoBits", "4294967297", 0},
                    RetryCountCase{"JustAboveSixteenBits", "32768", 0},
                    RetryCountCase{"MinusOne", "-1", 5},
                    RetryCountCase{"FarBelowSixteenBits", "-99999", 5}),
    CaseName<RetryCountCase>);

TEST(BoardTest, AnUnknownArgumentIsNamedBeforeTheUsage) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  ProgramRun run = RunProgram(board, "--frobnicate");

  EXPECT_EQ(run.exitCode, 64);
  const std::string named = "logtally: unknown argument \"--frobnicate\"\n";
  EXPECT_EQ(run.err.rfind(named, 0), 0u) << run.err;
  EXPECT_GT(run.err.size(), named.size()) << "the usage follows";
  EXPECT_EQ(run.out, "");
  ExpectEarlierBulletins(board);
}

// --- Call minutes ----------------------------------------------------------

TEST(BoardTest, MinutesComeFromWholeTimesAndOutOfRangeFieldsCountAsZero) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  board.Write("logs/CALLER",
              LoggedVisit("Pat Sample", "Anytown", "14:31", "14:05") +
                  LoggedVisit("Lee Other", "Elsewhere", "99:99", "10:00") +
                  LoggedVisit("Kim Third", "Thirdtown", "12:-5", "12:10") +
                  "**********\r\n");
  ProgramRun run = RunProgram(board);

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::string plain = board.Read("BULL.TXT");
  // 14:05 is on the next day: 24:00 - 14:31 + 14:05, both minutes counted.
  EXPECT_EQ(
      PlainBulletinRows(plain),
      (std::vector<std::string>{CallerRow("Pat Sample", "Anytown", 1, 1415),
                                CallerRow("Lee Other", "Elsewhere", 1, 601),
                                CallerRow("Kim Third", "Thirdtown", 1, 11)}));
  EXPECT_EQ(PlainTotalsLine(plain),
            "There has been a total of 3 calls using 33 hours and 47 "
            "minutes! ");
}

// --- Names that must not block or destroy ----------------------------------

struct UnreadableNameCase {
  const char* what;
  std::string shownName;
  std::string logDirectory;
  std::string logBaseName;
  bool configIsFifo;
};

void PrintTo(const UnreadableNameCase& c, std::ostream* os) { *os << c.what; }

class NoRegularFileTest : public testing::TestWithParam<UnreadableNameCase> {};

TEST_P(NoRegularFileTest, IsRefusedAsAccessDeniedWithoutBlocking) {
  const UnreadableNameCase& c = GetParam();
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  std::vector<std::string> fields = ConfigFields(c.logDirectory);
  fields[3] = c.logBaseName;
  board.Write("Logtally.CFG", Joined(fields, "\r\n"));
  if (c.logDirectory == "logs/") {
    fs::remove(board.Path("logs/" + c.logBaseName));
    ASSERT_EQ(mkfifo(board.Path("logs/" + c.logBaseName).c_str(), 0644), 0);
  }
  if (c.configIsFifo) {
    fs::remove(board.Path("Logtally.CFG"));
    ASSERT_EQ(mkfifo(board.Path("Logtally.CFG").c_str(), 0644), 0);
  }
  ProgramRun run = RunProgram(board, "", "RETRY_COUNT=2");

  const std::string report = " DOS error [ACCESS DENIED] on file [" +
                             c.shownName + "] during [OPEN]\n";
  EXPECT_EQ(CountOf(run.out, report), 2) << run.out;
  EXPECT_NE(run.out.find("Runtime error 255 at OPEN " + c.shownName + ".\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
  ExpectEarlierBulletins(board);
}

INSTANTIATE_TEST_SUITE_P(
    BoardTest, NoRegularFileTest,
    testing::Values(UnreadableNameCase{"FifoAsLog", "logs/CALLER", "logs/",
                                       "CALLER", false},
                    UnreadableNameCase{"DevZeroAsLog", "/dev/zero", "/dev/",
                                       "zero", false},
                    UnreadableNameCase{"FifoAsConfiguration", "Logtally.CFG",
                                       "logs/", "CALLER", true}),
    CaseName<UnreadableNameCase>);

struct OneFileCase {
  const char* what;
  std::string plain;
  std::string ansi;
  std::string namedLine;
  bool plainLinksToLog;
};

void PrintTo(const OneFileCase& c, std::ostream* os) { *os << c.what; }

class BulletinOnAnotherFileTest : public testing::TestWithParam<OneFileCase> {};

TEST_P(BulletinOnAnotherFileTest, IsRefusedBeforeAnythingIsTouched) {
  const OneFileCase& c = GetParam();
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  const std::string config =
      Joined(ConfigFields("logs/", c.plain, c.ansi), "\r\n");
  board.Write("Logtally.CFG", config);
  if (c.plainLinksToLog) {
    fs::remove(board.Path("BULL.TXT"));
    fs::create_symlink("logs/CALLER", board.Path("BULL.TXT"));
  }
  ProgramRun run = RunProgram(board);

  EXPECT_EQ(run.exitCode, 78) << run.out << run.err;
  EXPECT_NE(run.out.find("Logtally.CFG line"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(c.namedLine), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Line #"), std::string::npos) << run.out;
  EXPECT_EQ(board.Read("Logtally.CFG"), config);
  EXPECT_EQ(board.Read("logs/CALLER"), TwoVisitLog());
  EXPECT_EQ(board.Read("BULL.ANS"), kEarlierAnsi);
}

INSTANTIATE_TEST_SUITE_P(
    BoardTest, BulletinOnAnotherFileTest,
    testing::Values(OneFileCase{"BothBulletinsInOtherLetterCase", "BULL.TXT",
                                "bull.txt", "7", false},
                    OneFileCase{"PlainBulletinIsTheLog", "LOGS/caller",
                                "BULL.ANS", "6", false},
                    OneFileCase{"AnsiBulletinIsTheConfiguration", "BULL.TXT",
                                "logtally.cfg", "7", false},
                    OneFileCase{"PlainBulletinLinksToTheLog", "BULL.TXT",
                                "BULL.ANS", "6", true}),
    CaseName<OneFileCase>);

TEST(BoardTest, ABulletinInOtherLetterCaseReplacesTheExistingFile) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  fs::remove(board.Path("BULL.TXT"));
  board.Write("BULLETIN.TXT", kEarlierPlain);
  board.Write("Logtally.CFG",
              Joined(ConfigFields("logs/", "bulletin.txt"), "\r\n"));
  const std::set<std::string> before = BoardEntries(board);
  ProgramRun run = RunProgram(board);

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  ExpectTwoVisitBulletin(board.Read("BULLETIN.TXT"));
  EXPECT_EQ(BoardEntries(board), before);
}

// --- What the replacement keeps ------------------------------------------

TEST(BoardTest, ABulletinThatIsALinkStaysALinkAndItsTargetIsReplaced) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  fs::remove(board.Path("BULL.TXT"));
  board.Write("shown/PLAIN.TXT", kEarlierPlain);
  fs::create_symlink("shown/PLAIN.TXT", board.Path("BULL.TXT"));
  ProgramRun run = RunProgram(board);

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  ASSERT_TRUE(fs::is_symlink(board.Path("BULL.TXT")));
  EXPECT_EQ(fs::read_symlink(board.Path("BULL.TXT")), "shown/PLAIN.TXT");
  ExpectTwoVisitBulletin(board.Read("shown/PLAIN.TXT"));
}

TEST(BoardTest, TheReplacementKeepsTheModeAndANewBulletinGetsTheUsualOne) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  ASSERT_EQ(chmod(board.Path("BULL.ANS").c_str(), 0640), 0);
  fs::remove(board.Path("BULL.TXT"));
  const mode_t mask = umask(0);
  umask(mask);
  ProgramRun run = RunProgram(board);

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(board.Read("BULL.ANS"), kEarlierAnsi);
  EXPECT_EQ(PermissionsOf(board.Path("BULL.ANS")), 0640u);
  ExpectTwoVisitBulletin(board.Read("BULL.TXT"));
  EXPECT_EQ(PermissionsOf(board.Path("BULL.TXT")), 0666u & ~mask);
}

TEST(BoardTest, DevNullAsABulletinSwitchesItOffAndIsNeverReplaced) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  board.Write("Logtally.CFG",
              Joined(ConfigFields("logs/", "/dev/null"), "\r\n"));
  ProgramRun run = RunProgram(board);

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_NE(board.Read("BULL.ANS"), kEarlierAnsi);
  EXPECT_EQ(board.Read("BULL.TXT"), kEarlierPlain);
}

// --- Faults while the bulletins are written --------------------------------

// Sixty callers, so that each bulletin is longer than 2 KiB.
std::string SixtyCallerLog() {
  std::string log;
  for (int i = 0; i < 60; ++i) {
    log += LoggedVisit("Caller " + std::to_string(i), "Town", "10:00", "10:09");
  }
  return log + "**********\r\n";
}

TEST(BoardTest, AFileSizeLimitLeavesBothEarlierBulletinsAndNoNewFile) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  board.Write("logs/CALLER", SixtyCallerLog());
  const std::set<std::string> before = BoardEntries(board);
  // /bin/sh counts the limit in 512-byte blocks: 2 KiB, enough for the
  // console but not for a bulletin.
  const std::string command = "ulimit -f 4 && " + ProgramCommand(board, "", "");
  ProgramRun run = CollectRun(board, std::system(command.c_str()));

  EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
  EXPECT_NE(run.out.find("during [WRITE]"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("DONE!"), std::string::npos) << run.out;
  ExpectEarlierBulletins(board);
  EXPECT_EQ(BoardEntries(board), before);
}

TEST(BoardTest, AFullDeviceForOneBulletinLeavesTheOtherAsItWas) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  board.Write("Logtally.CFG",
              Joined(ConfigFields("logs/", "BULL.TXT", "/dev/full"), "\r\n"));
  const std::set<std::string> before = BoardEntries(board);
  ProgramRun run = RunProgram(board);

  EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
  EXPECT_EQ(board.Read("BULL.TXT"), kEarlierPlain);
  EXPECT_EQ(BoardEntries(board), before);
}

// --- Other nodes viewing a bulletin ----------------------------------------

struct ViewerCase {
  const char* what;
  std::string bulletin;
  LockKind lock;
};

void PrintTo(const ViewerCase& c, std::ostream* os) { *os << c.what; }

class ViewedBulletinTest : public testing::TestWithParam<ViewerCase> {};

TEST_P(ViewedBulletinTest, IsReplacedOnceTheViewerLetsGo) {
  const ViewerCase& c = GetParam();
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  LockHolder viewer(board.Path(c.bulletin), c.lock);
  ASSERT_TRUE(viewer.Holding());
  const auto taken = std::chrono::steady_clock::now();
  BackgroundProgram program(board);
  ASSERT_TRUE(program.Started());
  const std::string report = " DOS error [ACCESS DENIED] on file [" +
                             c.bulletin + "] during [CREAT]\n";
  EXPECT_TRUE(program.WaitForConsole(report));
  std::this_thread::sleep_until(taken + std::chrono::seconds(4));
  viewer.Release();
  ProgramRun run = program.Wait();

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const int reports = CountOf(run.out, report);
  EXPECT_GE(reports, 1) << run.out;
  EXPECT_LE(reports, 2) << run.out;
  EXPECT_EQ(CountOf(run.out, " DOS error ["), reports) << run.out;
  ExpectTwoVisitBulletin(board.Read("BULL.TXT"));
  EXPECT_NE(board.Read("BULL.ANS"), kEarlierAnsi);
}

INSTANTIATE_TEST_SUITE_P(
    BoardTest, ViewedBulletinTest,
    testing::Values(ViewerCase{"PlainUnderFlockShared", "BULL.TXT",
                               LockKind::kFlockShared},
                    ViewerCase{"AnsiUnderRecordReadLock", "BULL.ANS",
                               LockKind::kRecordRead}),
    CaseName<ViewerCase>);

TEST(BoardTest, AViewerWhoStaysPastAllAttemptsLeavesBothEarlierBulletins) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  const std::set<std::string> before = BoardEntries(board);
  LockHolder viewer(board.Path("BULL.ANS"), LockKind::kFlockShared);
  ASSERT_TRUE(viewer.Holding());
  ProgramRun run = RunProgram(board, "", "RETRY_COUNT=2");
  viewer.Release();

  const std::string report =
      " DOS error [ACCESS DENIED] on file [BULL.ANS] during [CREAT]\n";
  EXPECT_EQ(CountOf(run.out, report), 2) << run.out;
  EXPECT_EQ(CountOf(run.out, " DOS error ["), 2) << run.out;
  EXPECT_NE(run.out.find("Runtime error 255 at "), std::string::npos)
      << run.out;
  EXPECT_EQ(run.exitCode, 255);
  ExpectEarlierBulletins(board);
  EXPECT_EQ(BoardEntries(board), before);
}

TEST(BoardTest, SigtermWhileABulletinCreateIsRetriedRemovesWhatTheRunMade) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  const std::set<std::string> before = BoardEntries(board);
  LockHolder viewer(board.Path("BULL.ANS"), LockKind::kFlockShared);
  ASSERT_TRUE(viewer.Holding());
  BackgroundProgram program(board);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitForConsole("on file [BULL.ANS] during [CREAT]"));
  program.Signal(SIGTERM);
  ProgramRun run = program.Wait();
  viewer.Release();

  EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.out << run.err;
  ExpectEarlierBulletins(board);
  EXPECT_EQ(BoardEntries(board), before);
}

// --- Nodes that run at once ------------------------------------------------

TEST(BoardTest, TwoRunsStartedTogetherBothSucceedEveryTime) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  const std::set<std::string> before = BoardEntries(board);
  // Both runs start from one shell at the same moment; each keeps its
  // console and exit code in files of its own.
  const std::string run = "timeout -k 5 60 env -u RETRY_COUNT " LOGTALLY_RUNNER
                          " '" LOGTALLY_BINARY "' </dev/null";
  const std::string command =
      "cd '" + board.Path("") + "' && { " + run + " >.out1 2>.err1; echo $? >" +
      ".out1.code; } & { cd '" + board.Path("") + "' && " + run +
      " >.out2 2>.err2; echo $? >.out2.code; } & wait";
  for (int round = 0; round < 40; ++round) {
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* which : {"1", "2"}) {
      const std::string out = board.Read(std::string(".out") + which);
      ASSERT_EQ(board.Read(std::string(".out") + which + ".code"), "0\n")
          << "round " << round << ": " << out;
      ASSERT_EQ(out.find(" DOS error ["), std::string::npos)
          << "round " << round << ": " << out;
    }
    ExpectTwoVisitBulletin(board.Read("BULL.TXT"));
    ASSERT_EQ(BoardEntries(board), before) << "round " << round;
  }
}

TEST(BoardTest, AReaderInALoopSeesOnlyWholeBulletins) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  std::atomic<bool> stop{false};
  std::vector<std::string> seen;
  std::thread reader([&] {
    while (!stop) {
      std::string bytes = board.Read("BULL.TXT");
      if (seen.empty() || seen.back() != bytes) seen.push_back(bytes);
    }
  });
  int runs = 0;
  for (; runs < 15; ++runs) {
    if (RunProgram(board).exitCode != 0) break;
  }
  stop = true;
  reader.join();

  EXPECT_EQ(runs, 15);
  const std::string latest = board.Read("BULL.TXT");
  ExpectTwoVisitBulletin(latest);
  for (const std::string& bytes : seen) {
    EXPECT_TRUE(bytes == kEarlierPlain || bytes == latest)
        << "a reader saw " << bytes.size() << " bytes:\n"
        << bytes;
  }
}

// --- A failed read --------------------------------------------------------

TEST(BoardTest, ALockedRangeInTheMiddleOfALogEndsWithOneReportAtRead) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  std::string log;
  while (log.size() < 300000) {
    log += LoggedVisit("Pat Sample", "Anytown", "14:05", "14:31");
  }
  board.Write("logs/CALLER", log + "**********\r\n");
  LockHolder lock(board.Path("logs/CALLER"), LockKind::kRecordWrite, 150000,
                  100);
  ASSERT_TRUE(lock.Holding());
  ProgramRun run = RunProgram(board, "", "RETRY_COUNT=1");
  lock.Release();

  EXPECT_EQ(CountOf(run.out,
                    " DOS error [ACCESS DENIED] on file "
                    "[logs/CALLER] during [READ]\n"),
            1)
      << run.out;
  EXPECT_EQ(CountOf(run.out, " DOS error ["), 1) << run.out;
  EXPECT_NE(run.out.find("Runtime error 255 at READ logs/CALLER.\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.exitCode, 255);
  ExpectEarlierBulletins(board);
}

}  // namespace
}  // namespace logtally
