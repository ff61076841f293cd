/*
 * Feeds ReadConfig made-up Logtally.CFG files through a fake platform and checks the fields of
 * Config, the slots of SkipList and the console transcript. Many tests start from nine good header
 * lines, change or extend a copy and get back the exit code of the read. Config and SkipList
 * outlive a single read, so loops over cases call ResetConfig before the next one. Loops that
 * compare whole transcripts install a platform of their own and put the fixture's back at the end.
 */
#include "run/read_config.h"

#include <ostream>
#include <string>
#include <vector>

#include "base/exit_codes.h"
#include "callerlog/config.h"
#include "run/config_checks.h"
#include "testing/fake_platform_fixture.h"
#include "testing/test_text.h"

namespace logtally {
namespace {

const std::vector<std::string> kHeader = {"YES",      "3",         "YES",
                                          "CALLER",   "C:\\BBS\\", "BULL.TXT",
                                          "BULL.ANS", "The Board", "Sam Sysop"};

std::vector<std::string> With(std::vector<std::string> lines, size_t index,
                              const std::string& value) {
  lines[index] = value;
  return lines;
}

std::vector<std::string> Plus(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

class ReadConfigTest : public FakePlatformTest {
 protected:
  // Gives -1 when ReadConfig returns, else the exit code that ended the run. Config is not reset
  // here, so a test that reads again and looks at the fields calls ResetConfig in between.
  int Read(const std::string& bytes) {
    fake.PutFile("Logtally.CFG", bytes);
    return ExitCodeOf([] { ReadConfig(); });
  }
};

// The empty line ends the names, so the "x" after it reaches neither slot 3 nor the transcript.
// Slots count from 1, and the transcript closes with an empty row after the list.
TEST_F(ReadConfigTest, ReadsTheNineLinesAndListsTheSkipNames) {
  ASSERT_EQ(
      Read(CrLfLines(Plus(kHeader, {"Sam Sysop", "Pat Sample", "", "x"}))), -1);
  const ConfigRecord& config = Config();
  EXPECT_EQ(config.MultiLog.View(), "YES");
  EXPECT_EQ(config.LogCount, 3);
  EXPECT_EQ(config.DatedLines.View(), "YES");
  EXPECT_EQ(config.LogBaseName.View(), "CALLER");
  EXPECT_EQ(config.LogDirectory.View(), "C:\\BBS\\");
  EXPECT_EQ(config.PlainBulletinFile.View(), "BULL.TXT");
  EXPECT_EQ(config.AnsiBulletinFile.View(), "BULL.ANS");
  EXPECT_EQ(config.BoardName.View(), "The Board");
  EXPECT_EQ(config.SysopName.View(), "Sam Sysop");
  EXPECT_EQ(SkipList()[1].View(), "Sam Sysop                ");
  EXPECT_EQ(SkipList()[2].View(), "Pat Sample               ");
  EXPECT_TRUE(SkipList()[3].Empty());
  EXPECT_EQ(fake.Transcript(),
            "Skipping Sam Sysop                \n"
            "Skipping Pat Sample               \n"
            "\n");
}

// The field has three columns: "YES " loses its last blank, while " YES" keeps its first one and
// loses the S. Lower case stays lower case.
TEST_F(ReadConfigTest, TextFieldsAreCutToTheirWidthAndNeverTrimmed) {
  struct Case {
    std::string line1;
    std::string multiLog;
  };
  const Case cases[] = {
      {"YES ", "YES"}, {" YES", " YE"}, {"yes", "yes"}, {"NO", "NO"}};
  for (const Case& c : cases) {
    ResetConfig();
    ASSERT_EQ(Read(CrLfLines(With(kHeader, 0, c.line1))), -1);
    EXPECT_EQ(Config().MultiLog.View(), c.multiLog) << c.line1;
  }
}

TEST_F(ReadConfigTest, TheLogCountIsASignedDecimalOrHexadecimalNumber) {
  struct Case {
    std::string line2;
    int16_t count;
  };
  const Case cases[] = {{"  3  logs", 3}, {"+3", 3}, {"$A", 10}, {"-2", -2}};
  for (const Case& c : cases) {
    ResetConfig();
    ASSERT_EQ(Read(CrLfLines(With(kHeader, 1, c.line2))), -1) << c.line2;
    EXPECT_EQ(Config().LogCount, c.count) << c.line2;
    EXPECT_EQ(Config().DatedLines.View(), "YES") << c.line2;
  }
}

TEST_F(ReadConfigTest, ALogCountThatIsNoNumberEndsTheRunBeforeAnySkipName) {
  EXPECT_EQ(Read(CrLfLines(Plus(With(kHeader, 1, "YES"), {"Pat Sample"}))),
            106);
  EXPECT_EQ(fake.Transcript(),
            "Runtime error 106 at READ Logtally.CFG line 2.\n");
}

TEST_F(ReadConfigTest, AnEmptyLineTwoTakesTheNumberFromTheNextLine) {
  std::vector<std::string> lines = kHeader;
  lines[1] = "";
  lines.insert(lines.begin() + 2, "4 logs");
  ASSERT_EQ(Read(CrLfLines(lines)), -1);
  EXPECT_EQ(Config().LogCount, 4);
  EXPECT_EQ(Config().DatedLines.View(), "YES");
  EXPECT_EQ(Read(CrLfLines(With(kHeader, 1, ""))), 106);
}

// Three blanks are not an empty line: they fill a slot, and the list goes on to Pat.
TEST_F(ReadConfigTest, SkipNamesAreCutOrFilledTo25ColumnsAndBlankOnesCount) {
  ASSERT_EQ(
      Read(CrLfLines(Plus(kHeader, {std::string(30, 'n'), "   ", "Pat"}))), -1);
  EXPECT_EQ(SkipList()[1].View(), std::string(25, 'n'));
  EXPECT_EQ(SkipList()[2].View(), std::string(25, ' '));
  EXPECT_EQ(SkipList()[3].View(), "Pat                      ");
  EXPECT_EQ(fake.Transcript(), "Skipping " + std::string(25, 'n') +
                                   "\nSkipping " + std::string(25, ' ') +
                                   "\nSkipping Pat                      \n\n");
}

TEST_F(ReadConfigTest, NoSkipNamesShowsOnlyTheEmptyRow) {
  ASSERT_EQ(Read(CrLfLines(kHeader)), -1);
  EXPECT_TRUE(SkipList()[1].Empty());
  EXPECT_EQ(fake.Transcript(), "\n");
}

// The byte 1A ends the file after three lines, so the CALLER behind it is not read and LogBaseName
// stays empty.
TEST_F(ReadConfigTest, TheEndMarkEndsTheFile) {
  ASSERT_EQ(
      Read(CrLfLines({"NO", "1", "YES"}) + "\x1a" + CrLfLines({"CALLER"})), -1);
  EXPECT_EQ(Config().DatedLines.View(), "YES");
  EXPECT_TRUE(Config().LogBaseName.Empty());
  EXPECT_TRUE(Config().SysopName.Empty());
  EXPECT_TRUE(SkipList()[1].Empty());
}

// A number asked for at the end of the file gives 0, not error 106.
TEST_F(ReadConfigTest, AFileThatEndsEarlyLeavesTheFieldsEmpty) {
  ASSERT_EQ(Read(CrLfLines({"NO"})), -1);
  EXPECT_EQ(Config().LogCount, 0);
  EXPECT_TRUE(Config().BoardName.Empty());
}

TEST_F(ReadConfigTest, AMissingFileEndsTheRunWithErrorTwo) {
  EXPECT_EQ(ExitCodeOf([] { ReadConfig(); }), 2);
  EXPECT_EQ(fake.Transcript(), "Runtime error 002 at OPEN Logtally.CFG.\n");
}

// Exactly 199 names are all used and warn of nothing; from the 200th on
// they are ignored, with a warning.
TEST_F(ReadConfigTest, OnlyTheFirst199SkipNamesAreUsed) {
  for (int count : {199, 200, 201}) {
    SCOPED_TRACE(std::to_string(count) + " skip names");
    // A new platform for each count, so that the transcript searched below holds the rows of one
    // run.
    platform::FakePlatform local;
    platform::Install(&local);
    ResetConfig();
    OpenConsole();
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
      names.push_back("Name " + std::to_string(i));
    }
    local.PutFile("Logtally.CFG", CrLfLines(Plus(kHeader, names)));
    ASSERT_EQ(ExitCodeOf([] { ReadConfig(); }), -1);
    EXPECT_EQ(SkipList()[199].View(), "Name 199                 ");
    EXPECT_TRUE(SkipList()[200].Empty());
    const std::string warning =
        count > 199 ? "More than 199 skip names: the rest are ignored\n" : "";
    const std::string transcript = local.Transcript();
    EXPECT_EQ(transcript.find("Name 200"), std::string::npos);
    EXPECT_EQ(transcript.substr(transcript.rfind("Skipping ")),
              "Skipping Name 199                 \n" + warning + "\n");
  }
  // `local` is gone after each turn, so the fixture's platform has to be installed again before
  // the test ends.
  platform::Install(&fake);
}

TEST_F(ReadConfigTest, ConfigurationsThatCannotGiveAMeaningfulRunAreRefused) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;  // empty: accepted
  };
  const Case cases[] = {
      {kHeader, ""},
      {With(kHeader, 0, "yes"),
       "Logtally.CFG line 1: \"yes\" must be YES or NO (MultiLog)\n"},
      {With(kHeader, 0, "NO "),
       "Logtally.CFG line 1: \"NO \" must be YES or NO (MultiLog)\n"},
      {With(kHeader, 0, ""),
       "Logtally.CFG line 1: \"\" must be YES or NO (MultiLog)\n"},
      {With(kHeader, 1, "0"),
       "Logtally.CFG line 2: \"0\" must be 1 or more: how many caller logs, "
       "with line 1 YES (LogCount)\n"},
      {With(kHeader, 1, "-3"),
       "Logtally.CFG line 2: \"-3\" must be 1 or more: how many caller logs, "
       "with line 1 YES (LogCount)\n"},
      {With(kHeader, 1, "40000"),
       "Logtally.CFG line 2: \"40000\" must be a number from -32768 to 32767 "
       "(LogCount)\n"},
      {With(kHeader, 1, "$9C40"),
       "Logtally.CFG line 2: \"40000\" must be a number from -32768 to 32767 "
       "(LogCount)\n"},
      {With(With(kHeader, 0, "NO"), 1, "0"), ""},
      // The ends of the 16-bit range are inside it.
      {With(kHeader, 1, "32767"), ""},
      {With(kHeader, 1, "32768"),
       "Logtally.CFG line 2: \"32768\" must be a number from -32768 to 32767 "
       "(LogCount)\n"},
      {With(With(kHeader, 0, "NO"), 1, "-32768"), ""},
      {With(With(kHeader, 0, "NO"), 1, "-32769"),
       "Logtally.CFG line 2: \"-32769\" must be a number from -32768 to "
       "32767 (LogCount)\n"},
      {With(kHeader, 2, "No"),
       "Logtally.CFG line 3: \"No\" must be YES or NO (DatedLines)\n"},
  };
  for (const Case& c : cases) {
    platform::FakePlatform local;
    platform::Install(&local);
    ResetConfig();
    OpenConsole();
    local.PutFile("Logtally.CFG", CrLfLines(c.lines));
    ASSERT_EQ(ExitCodeOf([] { ReadConfig(); }), -1);
    int code = ExitCodeOf([] { ValidateConfig(); });
    EXPECT_EQ(code, c.message.empty() ? -1 : kExitBadConfig) << c.message;
    EXPECT_EQ(local.Transcript(), "\n" + c.message);
  }
  platform::Install(&fake);
}

// One mark of three bytes is dropped at the start. Behind a blank it is text: the three columns
// hold the blank, EF and BB, and BF is cut. Of two marks the second stays and fills the field, so
// YES no longer fits.
TEST_F(ReadConfigTest, AByteOrderMarkIsSkippedOnlyAtTheVeryStart) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string multiLog;
  };
  const std::string mark = "\xEF\xBB\xBF";
  const Case cases[] = {
      {"a mark at the start", mark + CrLfLines(kHeader), "YES"},
      {"a blank before the mark", " " + mark + CrLfLines(With(kHeader, 0, "")),
       " \xEF\xBB"},
      {"two marks", mark + mark + CrLfLines(kHeader), mark},
      {"a mark only", mark, ""},
  };
  for (const Case& c : cases) {
    ResetConfig();
    ASSERT_EQ(Read(c.bytes), -1) << c.what;
    EXPECT_EQ(Config().MultiLog.View(), c.multiLog) << c.what;
  }
  ResetConfig();
  ASSERT_EQ(Read(mark + CrLfLines(kHeader)), -1);
  EXPECT_EQ(Config().LogCount, 3);
  EXPECT_EQ(Config().SysopName.View(), "Sam Sysop");
}

// A file saved as UTF-16 is refused before any line is read, naming the
// encoding and what to save it as.
TEST_F(ReadConfigTest, AFileSavedAsUtf16IsRefusedNamingItsEncoding) {
  std::string text = CrLfLines(kHeader);
  std::string little = "\xFF\xFE";
  std::string big = "\xFE\xFF";
  // Y becomes the bytes 59 00 in little-endian and 00 59 in big-endian order. The braces build a
  // two-character string, so the zero byte is kept.
  for (char c : text) {
    little += std::string{c, '\0'};
    big += std::string{'\0', c};
  }
  const struct {
    std::string bytes;
    std::string message;
  } cases[] = {
      {little,
       "Logtally.CFG is saved as UTF-16 LE (\"Unicode\" in Notepad): save it "
       "as ANSI or UTF-8\n"},
      {big,
       "Logtally.CFG is saved as UTF-16 BE (\"Unicode big endian\" in "
       "Notepad): save it as ANSI or UTF-8\n"},
  };
  for (const auto& c : cases) {
    platform::FakePlatform local;
    StartFreshRun(local);
    local.PutFile("Logtally.CFG", c.bytes);
    EXPECT_EQ(ExitCodeOf([] { ReadConfig(); }), kExitBadConfig);
    EXPECT_EQ(local.Transcript(), c.message);
  }
  platform::Install(&fake);
}

// The tenth line keeps the mark, and its three bytes count as columns: 3 bytes, 3 letters and 19
// blanks make 25.
TEST_F(ReadConfigTest, AMarkInsideTheFileIsText) {
  ASSERT_EQ(Read(CrLfLines(Plus(kHeader, {"\xEF\xBB\xBFPat"}))), -1);
  EXPECT_EQ(SkipList()[1].View(), "\xEF\xBB\xBFPat                   ");
}

// Logtally.CFG written with any of the three line ends (CR LF from DOS
// editors, LF from Linux editors, a lone CR) reads the same.
struct ConfigLineEndCase {
  const char* name;
  // The line ends of the eleven lines, used in turn.
  std::vector<std::string> lineEnds;
};

void PrintTo(const ConfigLineEndCase& c, std::ostream* out) { *out << c.name; }

std::string ConfigWith(const std::vector<std::string>& lineEnds) {
  const char* lines[] = {"YES",       "3",          "YES",      "CALLER",
                         "logs/",     "BULL.TXT",   "BULL.ANS", "The Board",
                         "Sam Sysop", "Pat Sample", ""};
  std::string bytes;
  size_t next = 0;
  for (const char* line : lines) {
    bytes += line;
    bytes += lineEnds[next++ % lineEnds.size()];
  }
  return bytes + "Never Read\r\n";
}

class ReadConfigLineEndTest
    : public FakePlatformTest,
      public ::testing::WithParamInterface<ConfigLineEndCase> {};

// A line end taken wrongly would show in one of two ways: an extra empty line shifts the later
// fields, or a stray byte stays at the end of a text such as the board's name.
TEST_P(ReadConfigLineEndTest, ReadsEveryLineAndTheSkipNames) {
  fake.PutFile("Logtally.CFG", ConfigWith(GetParam().lineEnds));
  ASSERT_EQ(ExitCodeOf([] {
              ReadConfig();
              ValidateConfig();
            }),
            -1);
  const ConfigRecord& config = Config();
  EXPECT_EQ(config.MultiLog.View(), "YES");
  EXPECT_EQ(config.LogCount, 3);
  EXPECT_EQ(config.DatedLines.View(), "YES");
  EXPECT_EQ(config.LogBaseName.View(), "CALLER");
  EXPECT_EQ(config.LogDirectory.View(), "logs/");
  EXPECT_EQ(config.PlainBulletinFile.View(), "BULL.TXT");
  EXPECT_EQ(config.AnsiBulletinFile.View(), "BULL.ANS");
  EXPECT_EQ(config.BoardName.View(), "The Board");
  EXPECT_EQ(config.SysopName.View(), "Sam Sysop");
  EXPECT_EQ(SkipList()[1].View(), "Pat Sample               ");
  EXPECT_TRUE(SkipList()[2].Empty());
  EXPECT_EQ(fake.Transcript(),
            "Skipping Pat Sample               \n"
            "\n");
}

const ConfigLineEndCase kConfigLineEndCases[] = {
    {"LfOnly", {"\n"}},
    {"CrOnly", {"\r"}},
    {"MixedCrLfLfAndCr", {"\r\n", "\n", "\r"}},
};

INSTANTIATE_TEST_SUITE_P(
    LineEnds, ReadConfigLineEndTest, ::testing::ValuesIn(kConfigLineEndCases),
    [](const ::testing::TestParamInfo<ConfigLineEndCase>& caseInfo) {
      // GoogleTest makes this the last part of the test's name, so it must be unique and hold only
      // letters, digits or underscores.
      return std::string(caseInfo.param.name);
    });

}  // namespace
}  // namespace logtally
