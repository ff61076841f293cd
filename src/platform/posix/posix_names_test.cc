/*
 * Checks case-blind names and file comparison through PosixPlatform, against real entries in
 * temporary directories. The first fixture builds a new tree for each test, since one of them
 * writes into it; the second builds one tree for the whole suite, whose tests only compare names.
 * Each pair of the table goes through SameFile and through ResolveName followed by
 * SameResolvedFile, in both orders, so the two routes have to agree.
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

class PosixCaseBlindNamesTest : public testing::Test {
 protected:
  // "Both" and "BOTH" have to become two files, so the temporary directory must lie on a file
  // system that tells letter case apart. Elsewhere the second write would replace the text of the
  // first and the expectations for "mixed" would fail.
  void SetUp() override {
    mkdir(dir_.Path("Logs").c_str(), 0755);
    WriteWholeFile(dir_.Path("Logs/Caller.TXT"), "caller");
    WriteWholeFile(dir_.Path("Both"), "mixed");
    WriteWholeFile(dir_.Path("BOTH"), "upper");
  }

  // The text of the file that opening `name` for reading gives, or
  // "(not found)".
  std::string OpenedText(const std::string& name) {
    // The fallback differs from the text of each file made in SetUp, so a failed open cannot pass
    // for a successful one.
    return ReadThroughPlatform(PosixPlatform(), dir_.Path(name), "(not found)");
  }

  ScopedTempDir dir_;
};

TEST_F(PosixCaseBlindNamesTest, OpenFindsTheEntrySpelledOtherwise) {
  struct Case {
    const char* name;
    const char* text;
  };
  // In "logs/../Logs/CALLER.txt" the first part must become "Logs" before ".." can be found below
  // it. "logs/caller.tx" is one character short of the entry, and a match needs equal length.
  const Case cases[] = {
      {"Logs/Caller.TXT", "caller"},
      {"logs/caller.txt", "caller"},
      {"LOGS/CALLER.TXT", "caller"},
      {"Logs/./caller.txt", "caller"},
      {"logs/../Logs/CALLER.txt", "caller"},
      {"logs/caller.tx", "(not found)"},
      {"Both", "mixed"},  // an exact spelling wins
      {"BOTH", "upper"},
      {"both", "upper"},               // else the lowest in byte order
      {"Logs\\Caller.TXT", "caller"},  // a backslash separates as "/" does
      {"logs\\caller.txt", "caller"},
      {"LOGS\\.\\CALLER.TXT", "caller"},
      {"Logs\\Caller.TX", "(not found)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenedText(c.name), c.text) << c.name;
  }
}

TEST_F(PosixCaseBlindNamesTest, FindFirstFindsTheEntrySpelledOtherwise) {
  Platform& platform = PosixPlatform();
  // The mask 0x3F includes the directory bit 0x10, which "LOGS" needs because it leads to a
  // directory.
  for (const char* name : {"logs/caller.txt", "LOGS", "both"}) {
    EXPECT_TRUE(platform.FindFirst(dir_.Path(name).c_str(), 0x3F)) << name;
  }
  // The first name fails at its last component, the second already at its directory.
  for (const char* name : {"logs/callers.txt", "nowhere/caller.txt"}) {
    EXPECT_FALSE(platform.FindFirst(dir_.Path(name).c_str(), 0x3F)) << name;
  }
}

TEST_F(PosixCaseBlindNamesTest, FindFirstMatchesDirectoriesOnlyWithTheirBit) {
  Platform& platform = PosixPlatform();
  EXPECT_TRUE(platform.FindFirst(dir_.Path("Logs").c_str(), 0x10));
  // With the directory bit clear a directory is not reported, while the regular file below is
  // found with the same mask.
  EXPECT_FALSE(platform.FindFirst(dir_.Path("Logs").c_str(), 0x00));
  EXPECT_TRUE(platform.FindFirst(dir_.Path("Both").c_str(), 0x00));
}

TEST_F(PosixCaseBlindNamesTest, CreateUsesAnExistingFileSpelledOtherwise) {
  struct Case {
    const char* name;     // created and written "new"
    const char* written;  // the entry that then holds "new"
  };
  // The rows run in order in one directory, and each result is read back before the next row. In
  // "LOGS/Fresh.Txt" only the last part lacks a match: the directory is still corrected to "Logs",
  // and the new file goes there.
  const Case cases[] = {
      {"LOGS/CALLER.txt", "Logs/Caller.TXT"},
      {"logs\\caller.txt", "Logs/Caller.TXT"},
      {"both", "BOTH"},                      // the lowest in byte order
      {"Both", "Both"},                      // an exact spelling wins
      {"LOGS/Fresh.Txt", "Logs/Fresh.Txt"},  // no match: made as written
      {"logs\\Other.txt", "Logs/Other.txt"},
  };
  Platform& platform = PosixPlatform();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DosCall created = platform.Create(dir_.Path(c.name).c_str(), 0);
    // A failed call carries an error code in value instead of a handle, so the test must stop
    // before writing to it.
    ASSERT_TRUE(created.ok);
    const uint8_t text[] = {'n', 'e', 'w'};
    EXPECT_TRUE(platform.Write(created.value, text, sizeof text).ok);
    platform.Close(created.value);
    EXPECT_EQ(ReadWholeFile(dir_.Path(c.written)), "new");
  }
  EXPECT_EQ(ReadWholeFile(dir_.Path("Logs/CALLER.txt")), "");  // never made
  struct stat info;
  // stat takes the spelling literally, so these two checks show that no second entry was made,
  // neither one in the requested letter case nor one with a backslash inside its name.
  EXPECT_NE(stat(dir_.Path("Logs/CALLER.txt").c_str(), &info), 0);
  EXPECT_NE(stat(dir_.Path("logs\\caller.txt").c_str(), &info), 0);
}

struct PairCase {
  const char* what;
  const char* a;
  const char* b;
  bool same;
};

// GoogleTest finds this function by argument type and uses it to show the pair in its messages
// instead of the raw bytes of the struct.
void PrintTo(const PairCase& c, std::ostream* out) {
  *out << c.a << (c.same ? " == " : " != ") << c.b;
}

class PosixSameFileTest : public testing::TestWithParam<PairCase> {
 protected:
  // Runs once before the first test of the suite, so the tree is held by a static pointer instead
  // of a fixture member. No test here may create "Logs/new.txt": the pairs in which neither file
  // exists, and the dangling link, depend on its absence.
  static void SetUpTestSuite() {
    dir_ = new ScopedTempDir;
    mkdir(dir_->Path("Logs").c_str(), 0755);
    mkdir(dir_->Path("Other").c_str(), 0755);
    WriteWholeFile(dir_->Path("Logtally.CFG"), "config");
    WriteWholeFile(dir_->Path("Logs/CALLER1"), "log");
    WriteWholeFile(dir_->Path("Logs/Plain.txt"), "plain");
    // A relative link target is read from the directory that holds the link, so this leads to
    // Plain.txt inside the temporary Logs.
    symlink("Logs/Plain.txt", dir_->Path("link.txt").c_str());
    link(dir_->Path("Logs/Plain.txt").c_str(), dir_->Path("hard.txt").c_str());
    symlink("Logs", dir_->Path("LogLink").c_str());
    symlink("Logs/new.txt", dir_->Path("dangling").c_str());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static ScopedTempDir* dir_;
};

ScopedTempDir* PosixSameFileTest::dir_ = nullptr;

TEST_P(PosixSameFileTest, ComparesTheFilesTheNamesLeadTo) {
  const PairCase& c = GetParam();
  EXPECT_EQ(PosixPlatform().SameFile(dir_->Path(c.a).c_str(),
                                     dir_->Path(c.b).c_str()),
            c.same);
  // The names are swapped because the answer must not depend on their order, for instance when
  // only one of the files exists.
  EXPECT_EQ(PosixPlatform().SameFile(dir_->Path(c.b).c_str(),
                                     dir_->Path(c.a).c_str()),
            c.same);
}

// The same comparisons in two steps: each name resolved once, then the
// resolved names compared.
TEST_P(PosixSameFileTest, ComparesResolvedNamesAlike) {
  const PairCase& c = GetParam();
  Platform& system = PosixPlatform();
  const std::string a = dir_->Path(c.a);
  const std::string b = dir_->Path(c.b);
  // Resolving swaps characters one for one, so the length of the name plus its NUL is room enough;
  // a resolver that needed more would fail the assertions below.
  std::string resolvedA(a.size() + 1, '?');
  std::string resolvedB(b.size() + 1, '?');
  ASSERT_TRUE(system.ResolveName(a.c_str(), resolvedA.data(), a.size() + 1));
  ASSERT_TRUE(system.ResolveName(b.c_str(), resolvedB.data(), b.size() + 1));
  EXPECT_EQ(system.SameResolvedFile(resolvedA.c_str(), resolvedB.c_str()),
            c.same);
  EXPECT_EQ(system.SameResolvedFile(resolvedB.c_str(), resolvedA.c_str()),
            c.same);
}

// When neither file exists, the place decides. "LogLink/new.txt" and "Logs/New.txt" are one, since
// the link leads to Logs and the last parts differ only in case; "Logs/new.txt" and
// "Other/new.txt" share a last part but lie in two directories.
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
                 "Other/new.txt", false},
        // A new file through the link would be the other name's.
        PairCase{"DanglingLinkToTheOther", "dangling", "logs/NEW.TXT", true},
        PairCase{"DanglingLinkElsewhere", "dangling", "Logs/new.ans", false}),
    [](const testing::TestParamInfo<PairCase>& testCase) {
      // The label becomes part of the test's name, so a new row needs one that is unique in the
      // table and made of letters and digits.
      return std::string(testCase.param.what);
    });

TEST(PosixDriveLettersTest, NameNoPlaceOnPosix) {
  EXPECT_FALSE(PosixPlatform().DriveLettersNamePlaces());
}

}  // namespace
}  // namespace logtally::platform
