// The built program on a board as it is really kept: files written by Linux
// tools, names copied from a DOS board, RETRY_COUNT and the command line,
// call minutes, and names that must neither block the run nor destroy a
// file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "board_layout.h"
#include "program_test_support.h"
#include "testing/test_text.h"

namespace logtally {
namespace {

namespace fs = std::filesystem;

// --- Files written by Linux tools ----------------------------------------

struct LineEndCase {
  const char* what;
  // The whole bytes of Logtally.CFG and of logs/CALLER, line ends included.
  std::string config;
  std::string log;
};

void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.what; }

class LineEndsTest : public testing::TestWithParam<LineEndCase> {};

TEST_P(LineEndsTest, GiveTheSameCallsAsCrLf) {
  const LineEndCase& c = GetParam();
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  // These two writes replace the files just laid out. The earlier bulletins stay in place, so the
  // rows checked below can only come from this run.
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
  // The configuration names the files with backslashes while the test lays them out with slashes,
  // so the run finds them only if both mean the same directories.
  board.Write("Logtally.CFG",
              Joined(ConfigFields("logs\\", "bulletins\\TODAY.TXT",
                                  "bulletins\\TODAY.ANS"),
                     "\r\n"));
  board.Write("logs/CALLER", TwoVisitLog());
  board.Write("bulletins/TODAY.TXT", kEarlierPlain);
  board.Write("bulletins/TODAY.ANS", kEarlierAnsi);
  // Taken after all input is in place. An equal set after the run shows that the bulletins were
  // replaced where they lay and that no file with a backslash in its name was left beside them.
  const std::set<std::string> before = BoardEntries(board);
  ProgramRun run = RunProgram(board);

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  ExpectTwoVisitBulletin(board.Read("bulletins/TODAY.TXT"));
  EXPECT_NE(board.Read("bulletins/TODAY.ANS"), kEarlierAnsi);
  EXPECT_EQ(BoardEntries(board), before);
}

// `line` is the configuration line to change, counted from 1 as in the message, and `value` is
// what it is changed to.
struct DriveLetterCase {
  const char* what;
  int line;
  std::string value;
};

void PrintTo(const DriveLetterCase& c, std::ostream* os) { *os << c.what; }

class DriveLetterNameTest : public testing::TestWithParam<DriveLetterCase> {};

// Replaces one line of a working configuration with a name that has a drive letter. The run must
// quote the line number and the value, and must stop before the log counter appears or a bulletin
// changes.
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

// The values cover a drive letter with no separator behind it, one in lower case, and both kinds
// of slash.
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
  // Kept as text, since it goes into the environment as it stands and may lie beyond 32 bits.
  std::string value;
  int exitCode;
};

void PrintTo(const RetryCountCase& c, std::ostream* os) { *os << c.what; }

class RetryCountValueTest : public testing::TestWithParam<RetryCountCase> {};

// A value that allows attempts gives the normal bulletin. One below zero allows none, so the run
// ends with error 5 on the first file it opens, the configuration, and the bulletins stay as they
// were.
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
  // The search starts at the explanation, so the value has to appear there or later, not in some
  // earlier output.
  EXPECT_NE(run.out.find(c.value, why), std::string::npos) << run.out;
  ExpectEarlierBulletins(board);
}

// The numbers are chosen to change their meaning when cut short: 4294967297 is 1 in 32 bits, 32768
// is -32768 in signed 16 bits, and -99999 becomes 31073 in 16 bits, which would wrongly allow
// attempts.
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
  // A match of rfind at position 0 means that the output starts with this text, so the argument is
  // named before anything else is printed.
  EXPECT_EQ(run.err.rfind(named, 0), 0u) << run.err;
  EXPECT_GT(run.err.size(), named.size()) << "the usage follows";
  EXPECT_EQ(run.out, "");
  ExpectEarlierBulletins(board);
}

// --- Call minutes ----------------------------------------------------------

TEST(BoardTest, MinutesComeFromWholeTimesAndOutOfRangeFieldsCountAsZero) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  // The three visits cover an end earlier than the start, an hour and minute both out of range,
  // and a negative minute beside a good hour.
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

// A plain bulletin that is a link to the ANSI bulletin's name, which does
// not exist yet: both would be written through one name, and one lost.
TEST(BoardTest, BulletinThatLinksToTheOthersNewFileIsRefused) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  const std::string config =
      Joined(ConfigFields("logs/", "anslink", "BULL.ANS"), "\r\n");
  board.Write("Logtally.CFG", config);
  fs::remove(board.Path("BULL.ANS"));
  fs::create_symlink("BULL.ANS", board.Path("anslink"));
  ProgramRun run = RunProgram(board);

  EXPECT_EQ(run.exitCode, 78) << run.out << run.err;
  EXPECT_NE(run.out.find("\"anslink\" and \"BULL.ANS\" are one file"),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(board.Path("BULL.ANS")));
  EXPECT_TRUE(fs::is_symlink(board.Path("anslink")));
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

}  // namespace
}  // namespace logtally
