// Whole replacement on Windows: a new file beside the earlier one, put in
// its place only on commit, and removed when the run fails or is stopped;
// other processes' viewers of the earlier file are waited for.
#include "platform/windows/windows_replace.h"

#include "platform/windows/windows_commit.h"

#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h.
#include <aclapi.h>
#include <sddl.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "platform/cleanup_failures.h"
#include "platform/windows/windows_platform.h"
#include "platform/windows/windows_test_support.h"

namespace logtally::platform {
namespace {

const std::string kEarlier = "earlier bulletin\r\n";
const std::string kNew = "new bulletin\r\n";

class WindowsReplaceTest : public ::testing::Test {
 protected:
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
  ASSERT_TRUE(CommitPendingReplacements().ok);
  EXPECT_EQ(ReadWholeFile(bulletin), kNew);
  EXPECT_EQ(Entries(), std::set<std::string>{"BULLETIN.TXT"});
}

TEST_F(WindowsReplaceTest, ABulletinThatDidNotExistAppearsOnlyOnCommit) {
  ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << error;
  EXPECT_EQ(GetFileAttributesA(bulletin.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(CommitPendingReplacements().ok);
  EXPECT_EQ(ReadWholeFile(bulletin), kNew);
  EXPECT_EQ(Entries(), std::set<std::string>{"BULLETIN.TXT"});
}

// An existing bulletin's directory is known by its final path, a new one's
// by its full path: spelt differently, it is still one directory with one
// commit lock.
TEST_F(WindowsReplaceTest, OneExistingAndOneNewBulletinCommitTogether) {
  const std::string ansi = dir.Path("BULLETIN.ANS");
  for (const bool plainExists : {true, false}) {
    DeleteFileA(bulletin.c_str());
    DeleteFileA(ansi.c_str());
    WriteWholeFile(plainExists ? bulletin : ansi, kEarlier);
    ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << error;
    ASSERT_TRUE(WriteReplacement(ansi, kNew)) << error;
    const DosCall commit = CommitPendingReplacements();
    EXPECT_TRUE(commit.ok) << plainExists << ": " << commit.value;
    EXPECT_EQ(ReadWholeFile(bulletin), kNew) << plainExists;
    EXPECT_EQ(ReadWholeFile(ansi), kNew) << plainExists;
    EXPECT_EQ(Entries(),
              (std::set<std::string>{"BULLETIN.ANS", "BULLETIN.TXT"}));
    DiscardPendingReplacements();
  }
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
    ASSERT_TRUE(CommitPendingReplacements().ok) << attributes;
    EXPECT_EQ(ReadWholeFile(bulletin), kNew) << attributes;
    EXPECT_EQ(GetFileAttributesA(bulletin.c_str()), earlier) << attributes;
  }
}

// A read-only bulletin, where the system lets it be replaced at all (wine
// run by root does), stays read-only, and the names that let the commit be
// undone go with it, run after run, also after a commit that failed.
TEST_F(WindowsReplaceTest, AReadOnlyBulletinStaysReadOnlyAndLeavesNoName) {
  const std::string ansi = dir.Path("BULLETIN.ANS");
  WriteWholeFile(bulletin, kEarlier);
  WriteWholeFile(ansi, kEarlier);
  ASSERT_TRUE(SetFileAttributesA(bulletin.c_str(), FILE_ATTRIBUTE_READONLY));
  for (int run = 1; run <= 3; ++run) {
    if (!WriteReplacement(bulletin, kNew + std::to_string(run))) {
      EXPECT_EQ(error, kDosAccessDenied) << run;
      EXPECT_FALSE(WindowsPlatform().LastingRefusal().empty()) << run;
      SetFileAttributesA(bulletin.c_str(), FILE_ATTRIBUTE_NORMAL);
      GTEST_SKIP() << "this system refuses to replace a read-only file";
    }
    ASSERT_TRUE(WriteReplacement(ansi, kNew)) << error;
    if (run == 2) {
      // The plain bulletin goes in place first; the ANSI one is held.
      ShareHolder viewer("share-all \"" + ansi + "\"");
      ASSERT_TRUE(viewer.Holding());
      const DosCall held = CommitPendingReplacements();
      viewer.Release();
      EXPECT_EQ(ReadWholeFile(bulletin), kNew + (held.ok ? "2" : "1"));
      // Both bulletins and, while they are pending, the two new files.
      EXPECT_EQ(Entries().size(), held.ok ? 2u : 4u);
    }
    ASSERT_TRUE(CommitPendingReplacements().ok) << run;
    EXPECT_EQ(ReadWholeFile(bulletin), kNew + std::to_string(run));
    EXPECT_NE(GetFileAttributesA(bulletin.c_str()) & FILE_ATTRIBUTE_READONLY,
              0u)
        << run;
    EXPECT_EQ(Entries(),
              (std::set<std::string>{"BULLETIN.ANS", "BULLETIN.TXT"}))
        << run;
  }
  SetFileAttributesA(bulletin.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The creation time of `path`, as FILETIME's 100 ns ticks; 0 when unknown.
uint64_t CreationTicks(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
    return 0;
  }
  return uint64_t(data.ftCreationTime.dwHighDateTime) << 32 |
         data.ftCreationTime.dwLowDateTime;
}

// The owner and access list of `path` in the security descriptor language;
// empty when they cannot be read.
std::string OwnerAndAccess(const std::string& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const SECURITY_INFORMATION parts =
      OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, parts, nullptr,
                            nullptr, nullptr, nullptr,
                            &descriptor) != ERROR_SUCCESS) {
    return "";
  }
  char* text = nullptr;
  std::string result;
  if (ConvertSecurityDescriptorToStringSecurityDescriptorA(
          descriptor, SDDL_REVISION_1, parts, &text, nullptr)) {
    result = text;
    LocalFree(text);
  }
  LocalFree(descriptor);
  return result;
}

// A replaced bulletin is the earlier one to other tools: it keeps the
// creation time, and the owner and access list the system operator gave it.
TEST_F(WindowsReplaceTest, TheEarlierFilesCreationTimeIsKept) {
  WriteWholeFile(bulletin, kEarlier);
  const HANDLE file = CreateFileA(bulletin.c_str(), FILE_WRITE_ATTRIBUTES, 0,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const FILETIME longAgo{0x5a2b0000, 0x01c0a1b2};  // early in 2001
  ASSERT_TRUE(SetFileTime(file, &longAgo, nullptr, nullptr));
  CloseHandle(file);
  const uint64_t earlier = CreationTicks(bulletin);
  if (earlier !=
      (uint64_t(longAgo.dwHighDateTime) << 32 | longAgo.dwLowDateTime)) {
    GTEST_SKIP() << "this system sets no creation time (wine on Linux keeps "
                    "the file system's own)";
  }
  ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << error;
  ASSERT_TRUE(CommitPendingReplacements().ok);
  EXPECT_EQ(ReadWholeFile(bulletin), kNew);
  EXPECT_EQ(CreationTicks(bulletin), earlier);
}

TEST_F(WindowsReplaceTest, TheEarlierFilesOwnerAndAccessListAreKept) {
  WriteWholeFile(bulletin, kEarlier);
  // Full control for the system and administrators and reading for
  // everyone, inherited from nothing: unlike what a new file there gets.
  PSECURITY_DESCRIPTOR wanted = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
      "D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FR;;;WD)", SDDL_REVISION_1, &wanted,
      nullptr));
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL access = nullptr;
  GetSecurityDescriptorDacl(wanted, &present, &access, &defaulted);
  const DWORD set = SetNamedSecurityInfoA(
      const_cast<char*>(bulletin.c_str()), SE_FILE_OBJECT,
      DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
      nullptr, access, nullptr);
  LocalFree(wanted);
  const std::string earlier = OwnerAndAccess(bulletin);
  WriteWholeFile(dir.Path("OTHER.TXT"), kNew);
  if (set != ERROR_SUCCESS || earlier.empty() ||
      earlier == OwnerAndAccess(dir.Path("OTHER.TXT"))) {
    GTEST_SKIP() << "this system keeps no access list of a file's own (error "
                 << set << ", " << earlier << ")";
  }
  DeleteFileA(dir.Path("OTHER.TXT").c_str());
  ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << error;
  ASSERT_TRUE(CommitPendingReplacements().ok);
  EXPECT_EQ(ReadWholeFile(bulletin), kNew);
  EXPECT_EQ(OwnerAndAccess(bulletin), earlier);
}

TEST_F(WindowsReplaceTest, ANameInOtherLetterCaseReplacesTheExistingFile) {
  WriteWholeFile(bulletin, kEarlier);
  ASSERT_TRUE(WriteReplacement(dir.Path("bulletin.txt"), kNew)) << error;
  ASSERT_TRUE(CommitPendingReplacements().ok);
  EXPECT_EQ(Entries(), std::set<std::string>{"BULLETIN.TXT"});
  EXPECT_EQ(ReadWholeFile(bulletin), kNew);
}

TEST_F(WindowsReplaceTest, ADeviceIsWrittenInPlaceAndNoNewFileIsMade) {
  for (const std::string& name :
       {std::string("NUL"), std::string("nul"), root + "NUL"}) {
    ASSERT_TRUE(WriteReplacement(name, kNew)) << name << ": " << error;
    EXPECT_TRUE(CommitPendingReplacements().ok) << name;
    EXPECT_TRUE(Entries().empty()) << name;
  }
}

// A bulletin linked into a second node's directory keeps the link: its
// bytes are replaced in place once the new text is complete.
TEST_F(WindowsReplaceTest, AHardLinkedBulletinKeepsItsLinks) {
  const std::string other = dir.Path("NODE2.TXT");
  WriteWholeFile(bulletin, kEarlier + kEarlier);
  ASSERT_TRUE(CreateHardLinkA(other.c_str(), bulletin.c_str(), nullptr));
  ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << error;
  EXPECT_EQ(ReadWholeFile(other), kEarlier + kEarlier);
  ASSERT_TRUE(CommitPendingReplacements().ok);
  EXPECT_EQ(ReadWholeFile(other), kNew);
  EXPECT_EQ(ReadWholeFile(bulletin), kNew);
  EXPECT_EQ(Entries(), (std::set<std::string>{"BULLETIN.TXT", "NODE2.TXT"}));
}

// CON takes a bulletin where the process has a console; without one it is
// refused as access denied, never with the codes of a misused handle.
TEST_F(WindowsReplaceTest, TheConsoleIsWrittenOrPlainlyRefused) {
  for (const char* name : {"CON", "con"}) {
    const bool written = WriteReplacement(name, kNew);
    EXPECT_TRUE(written || error == kDosAccessDenied) << name << ": " << error;
    EXPECT_TRUE(CommitPendingReplacements().ok) << name;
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

// A viewer that does not share deletion would refuse the commit's rename:
// it is met when the replacement is made, before anything is written.
TEST_F(WindowsReplaceTest, AViewerThatDoesNotShareDeletionRefusesTheCreate) {
  WriteWholeFile(bulletin, kEarlier);
  ShareHolder viewer("no-delete \"" + bulletin + "\"");
  ASSERT_TRUE(viewer.Holding());
  EXPECT_FALSE(WriteReplacement(bulletin, kNew));
  EXPECT_EQ(error, kDosAccessDenied);
  EXPECT_EQ(Entries(), std::set<std::string>{"BULLETIN.TXT"});
  viewer.Release();
  EXPECT_EQ(ReadWholeFile(bulletin), kEarlier);
}

// A viewer that comes after the replacements were made fails the commit
// with access denied and neither file is replaced; the replacements stay
// pending, so the commit can be tried again once the viewer has gone.
TEST_F(WindowsReplaceTest, AViewerBeforeTheCommitLeavesBothEarlierFiles) {
  const std::string ansi = dir.Path("BULLETIN.ANS");
  for (const char* mode : {"no-delete", "deny-write"}) {
    WriteWholeFile(bulletin, kEarlier);
    WriteWholeFile(ansi, kEarlier);
    ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << error;
    ASSERT_TRUE(WriteReplacement(ansi, kNew)) << error;
    ShareHolder viewer(std::string(mode) + " \"" + ansi + "\"");
    ASSERT_TRUE(viewer.Holding());
    const DosCall commit = CommitPendingReplacements();
    EXPECT_FALSE(commit.ok) << mode;
    EXPECT_EQ(commit.value, kDosAccessDenied) << mode;
    viewer.Release();
    EXPECT_EQ(ReadWholeFile(bulletin), kEarlier) << mode;
    EXPECT_EQ(ReadWholeFile(ansi), kEarlier) << mode;
    ASSERT_TRUE(CommitPendingReplacements().ok) << mode;
    EXPECT_EQ(ReadWholeFile(bulletin), kNew) << mode;
    EXPECT_EQ(ReadWholeFile(ansi), kNew) << mode;
    EXPECT_EQ(Entries(),
              (std::set<std::string>{"BULLETIN.ANS", "BULLETIN.TXT"}));
  }
}

// A holder that shares deletion passes the check but may still fail the
// rename (Windows renames over no open file; a locked range too): the
// retried commit leaves none of the names that let it be undone.
TEST_F(WindowsReplaceTest, AFailedRenameLeavesNoNameOfOurs) {
  const std::string ansi = dir.Path("BULLETIN.ANS");
  for (const char* hold : {"share-all", "lock 0 1"}) {
    WriteWholeFile(bulletin, kEarlier);
    WriteWholeFile(ansi, kEarlier);
    ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << error;
    ASSERT_TRUE(WriteReplacement(ansi, kNew)) << error;
    ShareHolder viewer(std::string(hold) + " \"" + ansi + "\"");
    ASSERT_TRUE(viewer.Holding()) << hold;
    const DosCall held = CommitPendingReplacements();
    viewer.Release();
    EXPECT_EQ(ReadWholeFile(bulletin), held.ok ? kNew : kEarlier) << hold;
    if (!held.ok) {
      ASSERT_TRUE(CommitPendingReplacements().ok) << hold;
    }
    EXPECT_EQ(ReadWholeFile(ansi), kNew) << hold;
    EXPECT_EQ(Entries(),
              (std::set<std::string>{"BULLETIN.ANS", "BULLETIN.TXT"}))
        << hold << (held.ok ? ": the rename passed" : "");
  }
}

// A commit removes the new files that killed runs left, but not one that a
// live run keeps, nor names of other forms.
TEST_F(WindowsReplaceTest, CommitRemovesOnlyWhatKilledRunsLeft) {
  const std::string live = dir.Path("~LT0000BEEF.TMP");
  for (const char* name : {"~LT0123ABCD.TMP", "~LTnotours.TMP"}) {
    WriteWholeFile(dir.Path(name), "left");
  }
  WriteWholeFile(live, "live");
  ShareHolder liveRun("no-delete \"" + live + "\"");
  ASSERT_TRUE(liveRun.Holding());
  ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << error;
  ASSERT_TRUE(CommitPendingReplacements().ok);
  liveRun.Release();
  EXPECT_EQ(Entries(), (std::set<std::string>{"BULLETIN.TXT", "~LT0000BEEF.TMP",
                                              "~LTnotours.TMP"}));
}

// A killed run's spare name of a read-only bulletin is removed too, and
// the bulletin it names stays read-only.
TEST_F(WindowsReplaceTest, AReadOnlyLeftoverGoesAndItsOtherNameStaysReadOnly) {
  const std::string other = dir.Path("OTHER.TXT");
  const std::string left = dir.Path("~LT0123ABCD.TMP");
  WriteWholeFile(other, kEarlier);
  ASSERT_TRUE(CreateHardLinkA(left.c_str(), other.c_str(), nullptr));
  ASSERT_TRUE(SetFileAttributesA(other.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << error;
  ASSERT_TRUE(CommitPendingReplacements().ok);
  EXPECT_EQ(Entries(), (std::set<std::string>{"BULLETIN.TXT", "OTHER.TXT"}));
  EXPECT_NE(GetFileAttributesA(other.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(ReadWholeFile(other), kEarlier);
  SetFileAttributesA(other.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A failed commit names the replacement that failed, as it was given.
TEST_F(WindowsReplaceTest, AFailedCommitNamesTheBulletinThatFailed) {
  const std::string ansi = dir.Path("BULLETIN.ANS");
  for (const std::string& held : {bulletin, ansi}) {
    WriteWholeFile(bulletin, kEarlier);
    WriteWholeFile(ansi, kEarlier);
    ASSERT_TRUE(WriteReplacement(bulletin, kNew)) << error;
    ASSERT_TRUE(WriteReplacement(ansi, kNew)) << error;
    ShareHolder viewer("no-delete \"" + held + "\"");
    ASSERT_TRUE(viewer.Holding());
    EXPECT_FALSE(CommitPendingReplacements().ok) << held;
    EXPECT_EQ(FailedReplacementName(), held);
    EXPECT_EQ(WindowsPlatform().FailedReplacementName(), held);
    viewer.Release();
    ASSERT_TRUE(CommitPendingReplacements().ok) << held;
    EXPECT_EQ(FailedReplacementName(), "");
  }
}

// A file of ours that cannot be removed is reported under the directory
// that the configuration names, never a final path's "\\?\" form.
TEST_F(WindowsReplaceTest, AFileThatStaysIsNamedAsTheConfigurationNamesIt) {
  CreateDirectoryA(dir.Path("sub").c_str(), nullptr);
  char earlierDirectory[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, earlierDirectory);
  ASSERT_TRUE(SetCurrentDirectoryA(root.c_str()));
  for (const std::string name : {"BULLETIN.TXT", "sub/BULLETIN.TXT"}) {
    WriteWholeFile(dir.Path(name), kEarlier);
    ASSERT_TRUE(WriteReplacement(name, kNew)) << error;
    std::string ours;
    const std::string where = name.find('/') == std::string::npos ? "" : "sub";
    for (const auto& entry :
         std::filesystem::directory_iterator(dir.Path(where))) {
      const std::string entryName = entry.path().filename().string();
      if (entryName.rfind("~LT", 0) == 0) ours = entryName;
    }
    ASSERT_FALSE(ours.empty()) << name;
    ShareHolder viewer("no-delete \"" + dir.Path(where) + "\\" + ours + "\"");
    ASSERT_TRUE(viewer.Holding()) << name;
    DiscardPendingReplacements();
    uint16_t code = 0;
    char shown[256];
    ASSERT_TRUE(TakeCleanupFailure(&code, shown, sizeof shown)) << name;
    EXPECT_EQ(std::string(shown), (where.empty() ? "" : "sub/") + ours);
    EXPECT_EQ(code, kDosAccessDenied);
    viewer.Release();
    DeleteFileA((dir.Path(where) + "\\" + ours).c_str());
  }
  SetCurrentDirectoryA(earlierDirectory);
}

// A check meets what making the replacement would meet, and makes nothing.
TEST_F(WindowsReplaceTest, ACheckMeetsWhatTheCreateWouldAndMakesNothing) {
  WriteWholeFile(bulletin, kEarlier);
  EXPECT_TRUE(system.CheckReplacement(bulletin.c_str(), 100).ok);
  EXPECT_TRUE(system.CheckReplacement(dir.Path("NEW.TXT").c_str(), 0).ok);
  const DosCall missing =
      system.CheckReplacement(dir.Path("nodir\\NEW.TXT").c_str(), 0);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.value, kDosPathNotFound);
  const DosCall huge = system.CheckReplacement(bulletin.c_str(), 0xFFFFFFFFu);
  EXPECT_TRUE(huge.ok || huge.value == kDosDiskFull) << huge.value;
  {
    // A run waits for a viewer: a check does not meet it.
    ShareHolder viewer("deny-write \"" + bulletin + "\"");
    ASSERT_TRUE(viewer.Holding());
    EXPECT_TRUE(system.CheckReplacement(bulletin.c_str(), 0).ok);
  }
  EXPECT_EQ(ReadWholeFile(bulletin), kEarlier);
  EXPECT_EQ(Entries(), std::set<std::string>{"BULLETIN.TXT"});
}

}  // namespace
}  // namespace logtally::platform
