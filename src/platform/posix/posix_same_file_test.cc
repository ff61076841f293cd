/*
 * Runs pairs of names through the platform's SameFile and checks whether they are taken for one
 * file. A small tree of directories, files, symbolic links and a hard link is built once for the
 * suite, and the names of each pair are joined to its root. Since the pairs share that tree, a
 * case must not change it. A separate test covers drive letters.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "gtest/gtest.h"
#include "platform/posix/posix_platform.h"
#include "testing/posix_test_support.h"

namespace logtally::platform {
namespace {

struct PairCase {
  const char* what;
  const char* a;
  const char* b;
  bool same;
};

void PrintTo(const PairCase& c, std::ostream* out) {
  *out << c.a << (c.same ? " == " : " != ") << c.b;
}

class PosixSameFileTest : public testing::TestWithParam<PairCase> {
 protected:
  // Order matters here: the directories must exist before files are written into them, and the
  // hard link needs its file to be there already.
  static void SetUpTestSuite() {
    dir_ = new ScopedTempDir;
    mkdir(dir_->Path("Logs").c_str(), 0755);
    mkdir(dir_->Path("Other").c_str(), 0755);
    WriteWholeFile(dir_->Path("Logtally.CFG"), "config");
    WriteWholeFile(dir_->Path("Logs/CALLER1"), "log");
    WriteWholeFile(dir_->Path("Logs/Plain.txt"), "plain");
    // A relative target is read from the link's own directory, so this leads into the temporary
    // tree whatever the working directory is.
    symlink("Logs/Plain.txt", dir_->Path("link.txt").c_str());
    link(dir_->Path("Logs/Plain.txt").c_str(), dir_->Path("hard.txt").c_str());
    symlink("Logs", dir_->Path("LogLink").c_str());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Static because googletest builds a new fixture object for each pair.
  static ScopedTempDir* dir_;
};

ScopedTempDir* PosixSameFileTest::dir_ = nullptr;

TEST_P(PosixSameFileTest, ComparesTheFilesTheNamesLeadTo) {
  const PairCase& c = GetParam();
  EXPECT_EQ(PosixPlatform().SameFile(dir_->Path(c.a).c_str(),
                                     dir_->Path(c.b).c_str()),
            c.same);
  // The answer must not depend on which name comes first.
  EXPECT_EQ(PosixPlatform().SameFile(dir_->Path(c.b).c_str(),
                                     dir_->Path(c.a).c_str()),
            c.same);
}

// Where neither name exists, directory and last component decide: LogLink leads to Logs, so
// LogLink/new.txt and Logs/New.txt are one place, while Logs/new.txt and Other/new.txt are two.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PosixSameFileTest,
    testing::Values(
        PairCase{"OneName", "Logs/Plain.txt", "Logs/Plain.txt", true},
        PairCase{"LetterCase", "logs/plain.TXT", "LOGS/Plain.txt", true},
        PairCase{"Backslash", "Logs\\CALLER1", "logs/caller1", true},
        PairCase{"ConfigurationInOtherCase", "logtally.cfg", "Logtally.CFG",
                 true},
        PairCase{"SymbolicLink", "link.txt", "Logs/Plain.txt", true},
        PairCase{"HardLink", "hard.txt", "logs/plain.txt", true},
        PairCase{"LinkedDirectory", "LogLink/caller1", "Logs/CALLER1", true},
        PairCase{"DotDot", "Other/../Logs/Plain.txt", "Logs/Plain.txt", true},
        PairCase{"TwoFiles", "Logs/Plain.txt", "Logs/CALLER1", false},
        PairCase{"OneMissing", "Logs/Plain.txt", "Logs/Plain.ans", false},
        PairCase{"NeitherExistsOnePlace", "Logs/new.txt", "logs\\NEW.TXT",
                 true},
        PairCase{"NeitherExistsThroughALink", "LogLink/new.txt", "Logs/New.txt",
                 true},
        PairCase{"NeitherExistsInTwoDirectories", "Logs/new.txt",
                 "Other/new.txt", false},
        PairCase{"NeitherExistsTwoNames", "Logs/new.txt", "Logs/new.ans",
                 false},
        PairCase{"MissingDirectoryInOtherCase", "nowhere/new.txt",
                 "NOWHERE/New.txt", true},
        PairCase{"MissingDirectoryAndAnother", "nowhere/new.txt",
                 "Other/new.txt", false}),
    [](const testing::TestParamInfo<PairCase>& testCase) {
      // Becomes part of the test's name, so it must be unique and hold only letters, digits and
      // underscores.
      return std::string(testCase.param.what);
    });

TEST(PosixDriveLettersTest, NameNoPlaceOnPosix) {
  EXPECT_FALSE(PosixPlatform().DriveLettersNamePlaces());
}

}  // namespace
}  // namespace logtally::platform
