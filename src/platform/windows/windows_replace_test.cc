// Whole replacement on Windows: a new file beside the earlier one, put in
// its place only on commit, and removed when the run fails or is stopped;
// other processes' viewers of the earlier file are waited for.
#include "platform/windows/windows_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/windows/windows_platform.h"
#include "platform/windows/windows_test_support.h"

namespace logtally::platform {
namespace {

const std::string kEarlier = "earlier bulletin\r\n";
const std::string kNew = "new bulletin\r\n";

// The viewer that the next nap of a commit lets go, if any.
ShareHolder* viewerToRelease = nullptr;
int commitNaps = 0;

void NapAndReleaseViewer(uint32_t) {
  ++commitNaps;
  if (viewerToRelease != nullptr) viewerToRelease->Release();
}

class WindowsReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    viewerToRelease = nullptr;
    commitNaps = 0;
  }
  void TearDown() override { DiscardPendingReplacements(); }

  // Makes a replacement of `name` and writes `bytes` to it; false on
  // failure, with its DOS code in `error`.
  bool WriteReplacement(const std::string& name, const std::string& bytes) {
    const DosCall create = CreateReplacementFile(name.c_str());
    error = create.ok ? 0 : create.value;
    if (!create.ok) return false;
    const DosCall write = system.Write(
        create.value, reinterpret_cast<const uint8_t*>(bytes.data()),
        uint16_t(bytes.size()));
    system.Close(create.value);
    return write.ok;
  }

  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  Platform& system = WindowsPlatform();
  ScopedTempDir dir;
  const std::string root = dir.Path("");
  const std::string bulletin = dir.Path("BULLETIN.TXT");
  uint16_t error = 0;
};

TEST_F(WindowsReplaceTest, TheEarlierFileStaysWholeUntilTheCommit) {
  WriteWholeFile(bulletin, kEarlier);
  ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << error;
  EXPECT_EQ(ReadWholeFile(bulletin), kEarlier);
  EXPECT_EQ(Entries().size(), 2u);
  ASSERT_TRUE(CommitPendingReplacements(NapAndReleaseViewer).ok);
  EXPECT_EQ(ReadWholeFile(bulletin), kNew);
  EXPECT_EQ(Entries(), std::set<std::string>{"BULLETIN.TXT"});
  EXPECT_EQ(commitNaps, 0);
}

TEST_F(WindowsReplaceTest, ABulletinThatDidNotExistAppearsOnlyOnCommit) {
  ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << error;
  EXPECT_EQ(GetFileAttributesA(bulletin.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(CommitPendingReplacements(NapAndReleaseViewer).ok);
  EXPECT_EQ(ReadWholeFile(bulletin), kNew);
  EXPECT_EQ(Entries(), std::set<std::string>{"BULLETIN.TXT"});
}

TEST_F(WindowsReplaceTest, DiscardingOrAStopRemovesTheNewFilesOnly) {
  const struct {
    const char* how;
    void (*remove)();
  } cases[] = {
      {"discard", DiscardPendingReplacements},
      {"stop handler's removal", RemovePendingNewFiles},
  };
  for (const auto& c : cases) {
    WriteWholeFile(bulletin, kEarlier);
    ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << c.how;
    ASSERT_TRUE(WriteReplacement(dir.Path("BULLETIN.ANS"), kNew)) << c.how;
    c.remove();
    EXPECT_EQ(ReadWholeFile(bulletin), kEarlier) << c.how;
    EXPECT_EQ(Entries(), std::set<std::string>{"BULLETIN.TXT"}) << c.how;
    DiscardPendingReplacements();
  }
}

TEST_F(WindowsReplaceTest, TheEarlierFilesAttributesAreKept) {
  const DWORD cases[] = {
      FILE_ATTRIBUTE_ARCHIVE,
      FILE_ATTRIBUTE_HIDDEN,
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE,
  };
  for (const DWORD attributes : cases) {
    SetFileAttributesA(bulletin.c_str(), FILE_ATTRIBUTE_NORMAL);
    WriteWholeFile(bulletin, kEarlier);
    ASSERT_TRUE(SetFileAttributesA(bulletin.c_str(), attributes));
    // Wine reports the archive bit on every file, whatever was set.
    const DWORD earlier = GetFileAttributesA(bulletin.c_str());
    ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << attributes;
    ASSERT_TRUE(CommitPendingReplacements(NapAndReleaseViewer).ok)
        << attributes;
    EXPECT_EQ(ReadWholeFile(bulletin), kNew) << attributes;
    EXPECT_EQ(GetFileAttributesA(bulletin.c_str()), earlier) << attributes;
  }
}

TEST_F(WindowsReplaceTest, ANameInOtherLetterCaseReplacesTheExistingFile) {
  WriteWholeFile(bulletin, kEarlier);
  ASSERT_TRUE(WriteReplacement(dir.Path("bulletin.txt"), kNew)) << error;
  ASSERT_TRUE(CommitPendingReplacements(NapAndReleaseViewer).ok);
  EXPECT_EQ(Entries(), std::set<std::string>{"BULLETIN.TXT"});
  EXPECT_EQ(ReadWholeFile(bulletin), kNew);
}

TEST_F(WindowsReplaceTest, ADeviceIsWrittenInPlaceAndNoNewFileIsMade) {
  for (const std::string& name :
       {std::string("NUL"), std::string("nul"), root + "NUL"}) {
    ASSERT_TRUE(WriteReplacement(name, kNew)) << name << ": " << error;
    EXPECT_TRUE(CommitPendingReplacements(NapAndReleaseViewer).ok) << name;
    EXPECT_TRUE(Entries().empty()) << name;
  }
}

TEST_F(WindowsReplaceTest, ADenyModeOnTheEarlierFileRefusesWithAccessDenied) {
  for (const char* mode : {"deny-write", "deny-all"}) {
    WriteWholeFile(bulletin, kEarlier);
    ShareHolder viewer(std::string(mode) + " \"" + bulletin + "\"");
    ASSERT_TRUE(viewer.Holding()) << mode;
    EXPECT_FALSE(WriteReplacement(bulletin, kNew)) << mode;
    EXPECT_EQ(error, kDosAccessDenied) << mode;
    EXPECT_EQ(Entries(), std::set<std::string>{"BULLETIN.TXT"}) << mode;
    viewer.Release();
    EXPECT_EQ(ReadWholeFile(bulletin), kEarlier) << mode;
  }
}

// Windows lets a viewer that shares deletion stay while the file is
// replaced; wine refuses the replacement while any process holds the file
// open, so here such a viewer is waited for like one that does not share
// deletion.
TEST_F(WindowsReplaceTest, TheCommitWaitsForAViewerThatDoesNotShareDeletion) {
  WriteWholeFile(bulletin, kEarlier);
  ShareHolder viewer("no-delete \"" + bulletin + "\"");
  ASSERT_TRUE(viewer.Holding());
  ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << error;
  viewerToRelease = &viewer;
  ASSERT_TRUE(CommitPendingReplacements(NapAndReleaseViewer).ok);
  EXPECT_EQ(commitNaps, 1);
  EXPECT_EQ(ReadWholeFile(bulletin), kNew);
  EXPECT_EQ(Entries(), std::set<std::string>{"BULLETIN.TXT"});
}

TEST_F(WindowsReplaceTest, AViewerHeldPastAllAttemptsIsAccessDenied) {
  WriteWholeFile(bulletin, kEarlier);
  ShareHolder viewer("no-delete \"" + bulletin + "\"");
  ASSERT_TRUE(viewer.Holding());
  ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << error;
  const DosCall commit = CommitPendingReplacements(NapAndReleaseViewer);
  EXPECT_FALSE(commit.ok);
  EXPECT_EQ(commit.value, kDosAccessDenied);
  EXPECT_GT(commitNaps, 1);
  viewer.Release();
  EXPECT_EQ(ReadWholeFile(bulletin), kEarlier);
  DiscardPendingReplacements();
  EXPECT_EQ(Entries(), std::set<std::string>{"BULLETIN.TXT"});
}

}  // namespace
}  // namespace logtally::platform
