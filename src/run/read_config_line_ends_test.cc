// Logtally.CFG written with any of the three line ends (CR LF from DOS
// editors, LF from Linux editors, a lone CR) reads the same.
#include <ostream>
#include <string>
#include <vector>

#include "callerlog/config.h"
#include "run/read_config.h"
#include "testing/fake_platform_fixture.h"

namespace logtally {
namespace {

struct ConfigLineEndCase {
  const char* name;
  // The line ends of the eleven lines, used in turn.
  std::vector<std::string> lineEnds;
};

// GoogleTest finds this by argument lookup and shows the case's name in a failure; without it the
// struct would be printed as raw bytes.
void PrintTo(const ConfigLineEndCase& c, std::ostream* out) { *out << c.name; }

// Line n, counted from 0, gets the end at n modulo the list's size: with three ends, "Pat Sample"
// (n = 9) gets CR LF and the empty line (n = 10) gets LF. A lone CR at 9 followed by LF at 10
// would read as one line end: the empty line would be gone and "Never Read" would become a skip
// name.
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

TEST_P(ReadConfigLineEndTest, ReadsEveryLineAndTheSkipNames) {
  fake.PutFile("Logtally.CFG", ConfigWith(GetParam().lineEnds));
  // -1 means that both calls came back without ending the run.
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
  // Slot 2 stays empty because the empty eleventh line stops the list before "Never Read".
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
      return std::string(caseInfo.param.name);
    });

}  // namespace
}  // namespace logtally
