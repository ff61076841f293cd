/*
 * Runs the whole sequence on a fake platform, once for each table row of file names, and compares
 * the console transcript and exit code with what the row expects. A row with an empty refusal must
 * let the run come back; the others must end it with kExitBadConfig after one exact line. The
 * Logtally.CFG rows build their nine lines through Header, while the --html and --json rows keep
 * one fixed configuration and vary the options.
 */
#include "run/config_checks.h"

#include <string>
#include <vector>

#include "base/exit_codes.h"
#include "run/run_sequence.h"
#include "testing/fake_platform_fixture.h"
#include "testing/test_text.h"

namespace logtally {
namespace {

using platform::FakeCall;

// One row of the tables for Logtally.CFG. googletest takes `what` as the end of the test's name,
// so it must be made of letters, digits or underscores and differ from the others in its table.
struct NamesCase {
  const char* what;
  std::vector<std::string> config;  // lines 1 to 9
  bool drivesNamePlaces;
  std::string refusal;  // empty: the run goes on
};

// googletest finds this by argument type and prints the row's name in a failure instead of a dump
// of its bytes.
void PrintTo(const NamesCase& c, std::ostream* os) { *os << c.what; }

std::vector<std::string> Header(const std::string& multiLog,
                                const std::string& count,
                                const std::string& base,
                                const std::string& directory,
                                const std::string& plain,
                                const std::string& ansi) {
  return {multiLog, count, "YES",       base,       directory,
          plain,    ansi,  "The Board", "Sam Sysop"};
}

class ConfigNamesTest : public FakePlatformTest,
                        public ::testing::WithParamInterface<NamesCase> {};

// The refusal comes before any log is opened and touches no file.
TEST_P(ConfigNamesTest, RefusesNamesThatCannotWork) {
  const NamesCase& c = GetParam();
  fake.drivesNamePlaces = c.drivesNamePlaces;
  fake.AddDirectory("logs");
  fake.AddDirectory("C:\\BBS");
  fake.PutFile("Logtally.CFG", CrLfLines(c.config));
  fake.PutFile("logs/CALLER", "");
  for (int log = 1; log <= 3; ++log) {
    fake.PutFile("logs/CALLER" + std::to_string(log), "");
  }
  int code = ExitCodeOf([] { RunSequence(); });
  const std::string transcript = fake.Transcript();
  // An exit code of -1 stands for a RunSequence that returned without ending the process, which
  // tells an accepted row from a refused one.
  if (c.refusal.empty()) {
    EXPECT_EQ(code, -1) << transcript;
    return;
  }
  EXPECT_EQ(code, kExitBadConfig);
  // Full equality, so a second refusal or any output after the line fails the row. The text before
  // it is the banner and two blank lines.
  EXPECT_EQ(transcript, "Logtally 2.0 12-27-91\n\n\n" + c.refusal + "\n");
  // Only the configuration was opened, read and closed.
  ASSERT_FALSE(fake.Calls().empty());
  // The calls show a log opened or a bulletin begun before the refusal, which the transcript would
  // not. The kCreate test covers Logtally.CFG itself being written anew.
  for (const auto& call : fake.Calls()) {
    EXPECT_EQ(call.name, "Logtally.CFG");
    EXPECT_NE(call.call, FakeCall::kCreate);
  }
}

// Must stay word for word what RefuseDriveLetters builds. The rows add the line and the quoted
// name before it and the field in brackets after it.
const char kDrive[] =
    "must not begin with a drive letter, which names no place here: give the "
    "directory instead";

INSTANTIATE_TEST_SUITE_P(
    DriveLetters, ConfigNamesTest,
    testing::Values(
        NamesCase{"BaseName",
                  Header("NO", "1", "C:CALLER", "logs/", "B.TXT", "B.ANS"),
                  false,
                  std::string("Logtally.CFG line 4: \"C:CALLER\" ") + kDrive +
                      " (LogBaseName)"},
        NamesCase{
            "Directory",
            Header("NO", "1", "CALLER", "C:\\BBS\\LOGS\\", "B.TXT", "B.ANS"),
            false,
            std::string("Logtally.CFG line 5: \"C:\\BBS\\LOGS\\\" ") + kDrive +
                " (LogDirectory)"},
        NamesCase{
            "PlainBulletin",
            Header("NO", "1", "CALLER", "logs/", "c:\\BBS\\B.TXT", "B.ANS"),
            false,
            std::string("Logtally.CFG line 6: \"c:\\BBS\\B.TXT\" ") + kDrive +
                " (PlainBulletinFile)"},
        NamesCase{"AnsiBulletin",
                  Header("NO", "1", "CALLER", "logs/", "B.TXT", "Z:B.ANS"),
                  false,
                  std::string("Logtally.CFG line 7: \"Z:B.ANS\" ") + kDrive +
                      " (AnsiBulletinFile)"},
        NamesCase{
            "WhereDrivesNamePlaces",
            Header("NO", "1", "CALLER", "logs/", "C:\\BBS\\B.TXT", "B.ANS"),
            true, ""},
        NamesCase{"NoLetterBeforeTheColon",
                  Header("NO", "1", "CALLER", "logs/", "1:B.TXT", " C:B.ANS"),
                  false, ""}),
    [](const testing::TestParamInfo<NamesCase>& caseInfo) {
      return std::string(caseInfo.param.what);
    });

INSTANTIATE_TEST_SUITE_P(
    SharedFiles, ConfigNamesTest,
    testing::Values(
        NamesCase{"BulletinsInOtherLetterCase",
                  Header("NO", "1", "CALLER", "logs/", "BULL.TXT", "bull.txt "),
                  false,
                  "Logtally.CFG lines 6 and 7: \"BULL.TXT\" and \"bull.txt \" "
                  "are one file: each bulletin needs a file of its own"},
        NamesCase{"PlainBulletinIsTheConfiguration",
                  Header("NO", "1", "CALLER", "logs/", "logtally.cfg", "B.ANS"),
                  false,
                  "Logtally.CFG line 6: \"logtally.cfg\" is Logtally.CFG "
                  "itself: a bulletin needs a file of its own"},
        NamesCase{
            "AnsiBulletinIsALaterLog",
            Header("YES", "3", "CALLER", "logs/", "B.TXT", "LOGS\\CALLER3"),
            false,
            "Logtally.CFG lines 4, 5 and 7: \"LOGS\\CALLER3\" is the "
            "caller log \"logs/CALLER3\": a bulletin needs a file of its "
            "own"},
        NamesCase{"PlainBulletinIsTheOneLog",
                  Header("NO", "3", "CALLER", "logs/", "logs/caller", "B.ANS"),
                  false,
                  "Logtally.CFG lines 4, 5 and 6: \"logs/caller\" is the "
                  "caller log \"logs/CALLER\": a bulletin needs a file of its "
                  "own"},
        NamesCase{
            "ALogNumberBeyondTheCount",
            Header("YES", "3", "CALLER", "logs/", "logs/CALLER4", "B.ANS"),
            false, ""},
        NamesCase{"ANumberedNameWithOneLog",
                  Header("NO", "1", "CALLER", "logs/", "logs/CALLER1", "B.ANS"),
                  false, ""}),
    [](const testing::TestParamInfo<NamesCase>& caseInfo) {
      return std::string(caseInfo.param.what);
    });

const char kEmpty[] = "must not be empty: give the file name";
const char kDirectory[] = "names a directory: give the file name";

const char kOwnName[] =
    "is of the form of the files Logtally makes and removes beside the "
    "bulletins: give another name";

INSTANTIATE_TEST_SUITE_P(
    NamesThatCanOnlyFail, ConfigNamesTest,
    testing::Values(
        NamesCase{"EmptyBaseName",
                  Header("YES", "3", "", "logs/", "B.TXT", "B.ANS"), false,
                  std::string("Logtally.CFG line 4: \"\" ") + kEmpty +
                      " (LogBaseName)"},
        NamesCase{"BlankPlainBulletin",
                  Header("NO", "1", "CALLER", "logs/", "   ", "B.ANS"), false,
                  std::string("Logtally.CFG line 6: \"   \" ") + kEmpty +
                      " (PlainBulletinFile)"},
        NamesCase{"EmptyAnsiBulletin",
                  Header("NO", "1", "CALLER", "logs/", "B.TXT", ""), false,
                  std::string("Logtally.CFG line 7: \"\" ") + kEmpty +
                      " (AnsiBulletinFile)"},
        NamesCase{"PlainBulletinIsADirectory",
                  Header("NO", "1", "CALLER", "logs/", "BULLETIN\\", "B.ANS"),
                  false,
                  std::string("Logtally.CFG line 6: \"BULLETIN\\\" ") +
                      kDirectory + " (PlainBulletinFile)"},
        NamesCase{"AnsiBulletinIsTheParent",
                  Header("NO", "1", "CALLER", "logs/", "B.TXT", "logs/.."),
                  false,
                  std::string("Logtally.CFG line 7: \"logs/..\" ") +
                      kDirectory + " (AnsiBulletinFile)"},
        NamesCase{"TheOneLogIsADirectory",
                  Header("NO", "1", "CALLER/", "logs/", "B.TXT", "B.ANS"),
                  false,
                  std::string("Logtally.CFG line 4: \"CALLER/\" ") +
                      kDirectory + " (LogBaseName)"},
        NamesCase{"ADotInsideAName",
                  Header("NO", "1", "CALLER", "logs/", "B.TXT.", "..B.ANS"),
                  false, ""},
        NamesCase{"PlainBulletinNamedAsTheCommitLock",
                  Header("NO", "1", "CALLER", "logs/", "logs/.logtally.lock",
                         "B.ANS"),
                  false,
                  std::string("Logtally.CFG line 6: \"logs/.logtally.lock\" ") +
                      kOwnName + " (PlainBulletinFile)"},
        NamesCase{
            "AnsiBulletinNamedAsANewFile",
            Header("NO", "1", "CALLER", "logs/", "B.TXT", ".logtally.BULLET"),
            false,
            std::string("Logtally.CFG line 7: \".logtally.BULLET\" ") +
                kOwnName + " (AnsiBulletinFile)"},
        NamesCase{
            "TheCommitLockInOtherLetters",
            Header("NO", "1", "CALLER", "logs/", "B.TXT", ".LOGTALLY.LOCK"),
            false,
            std::string("Logtally.CFG line 7: \".LOGTALLY.LOCK\" ") + kOwnName +
                " (AnsiBulletinFile)"},
        NamesCase{"ANameThatOnlyBeginsAlike",
                  Header("NO", "1", "CALLER", "logs/", "B.TXT", ".logtally"),
                  false, ""}),
    [](const testing::TestParamInfo<NamesCase>& caseInfo) {
      return std::string(caseInfo.param.what);
    });

// The files of --html and --json: refused as the bulletins are, naming the
// option.
struct OptionNamesCase {
  const char* what;
  const char* html;  // null: no --html
  // Null leaves --json out. An empty string is something else, an option given without a name,
  // which the row EmptyHtml expects to be refused.
  const char* json;
  bool drivesNamePlaces;
  std::string refusal;  // empty: the run goes on
};

void PrintTo(const OptionNamesCase& c, std::ostream* os) { *os << c.what; }

class OptionNamesTest : public FakePlatformTest,
                        public ::testing::WithParamInterface<OptionNamesCase> {
};

TEST_P(OptionNamesTest, RefusesOptionFilesThatCannotWork) {
  const OptionNamesCase& c = GetParam();
  fake.drivesNamePlaces = c.drivesNamePlaces;
  fake.AddDirectory("logs");
  fake.AddDirectory("web");
  // This configuration is the same for all rows and valid, so a refusal comes from the options. It
  // also supplies the names to clash with: the bulletins B.TXT and web/B.ANS and the logs
  // logs/CALLER1 to logs/CALLER3.
  fake.PutFile("Logtally.CFG", CrLfLines(Header("YES", "3", "CALLER", "logs/",
                                                "B.TXT", "web/B.ANS")));
  for (int log = 1; log <= 3; ++log) {
    fake.PutFile("logs/CALLER" + std::to_string(log), "");
  }
  RunOptions options;
  options.htmlFile = c.html;
  options.jsonFile = c.json;
  int code = ExitCodeOf([&] { RunSequence(options); });
  const std::string transcript = fake.Transcript();
  if (c.refusal.empty()) {
    EXPECT_EQ(code, -1) << transcript;
    return;
  }
  EXPECT_EQ(code, kExitBadConfig);
  EXPECT_EQ(transcript, "Logtally 2.0 12-27-91\n\n\n" + c.refusal + "\n");
  // Checking an option's file may not probe the file itself: a call under any name but
  // Logtally.CFG fails the row.
  for (const auto& call : fake.Calls()) {
    EXPECT_EQ(call.name, "Logtally.CFG");
  }
}

const char kOwnFile[] = ": each output needs a file of its own";
// 65 characters, one more than a name may have.
const char kLongName[] =
    "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh";
// 65 characters and the closing zero. With one letter less the name would have 64, which is
// allowed, and the row HtmlLongerThanANameCanBe would wait for a refusal that does not come.
static_assert(sizeof kLongName == 66);

// These refusals name the option instead of a line and end without a field in brackets. When both
// options share a file, the refusal is laid on --json and names --html second. The empty first
// argument leaves the test names without a prefix for this table.
INSTANTIATE_TEST_SUITE_P(
    , OptionNamesTest,
    testing::Values(
        OptionNamesCase{"BothFine", "web/today.htm", "today.jsn", false, ""},
        OptionNamesCase{"EmptyHtml", "", nullptr, false,
                        std::string("Option --html: \"\" ") + kEmpty},
        OptionNamesCase{"JsonIsADirectory", nullptr, "web/", false,
                        std::string("Option --json: \"web/\" ") + kDirectory},
        OptionNamesCase{
            "HtmlLongerThanANameCanBe", kLongName, nullptr, false,
            "Option --html: \"" + std::string(kLongName) +
                "\" is longer than 64 characters: give a shorter name"},
        OptionNamesCase{
            "HtmlWithADriveLetter", "C:TODAY.HTM", nullptr, false,
            std::string("Option --html: \"C:TODAY.HTM\" ") + kDrive},
        OptionNamesCase{
            "JsonNamedAsTheCommitLock", nullptr, ".logtally.lock", false,
            std::string("Option --json: \".logtally.lock\" ") + kOwnName},
        OptionNamesCase{"HtmlIsThePlainBulletin", "b.txt", nullptr, false,
                        std::string("Option --html: \"b.txt\" and "
                                    "Logtally.CFG line 6 \"B.TXT\" are one "
                                    "file") +
                            kOwnFile},
        OptionNamesCase{"JsonIsTheAnsiBulletin", nullptr, "WEB/b.ans", false,
                        std::string("Option --json: \"WEB/b.ans\" and "
                                    "Logtally.CFG line 7 \"web/B.ANS\" are "
                                    "one file") +
                            kOwnFile},
        OptionNamesCase{"JsonIsTheHtml", "web/today", "WEB/TODAY", false,
                        std::string("Option --json: \"WEB/TODAY\" and --html "
                                    "\"web/today\" are one file") +
                            kOwnFile},
        OptionNamesCase{"HtmlIsTheConfiguration", "logtally.cfg", nullptr,
                        false,
                        std::string("Option --html: \"logtally.cfg\" is "
                                    "Logtally.CFG itself") +
                            kOwnFile},
        OptionNamesCase{"JsonIsALog", nullptr, "logs/caller2", false,
                        std::string("Option --json: \"logs/caller2\" is the "
                                    "caller log \"logs/CALLER2\"") +
                            kOwnFile}),
    [](const testing::TestParamInfo<OptionNamesCase>& caseInfo) {
      return std::string(caseInfo.param.what);
    });

}  // namespace
}  // namespace logtally
