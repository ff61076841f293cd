// Sharing on Windows: another process's deny modes and locked byte ranges
// refuse opens and reads with access denied, and the shared file layer
// reports and retries them as it does on POSIX.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/system_platform.h"
#include "platform/windows/windows_open.h"
#include "platform/windows/windows_platform.h"
#include "platform/windows/windows_test_support.h"
#include "sharedfile/dos_state.h"
#include "sharedfile/retry_count.h"
#include "sharedfile/shared_driver.h"
#include "testing/fake_platform.h"
#include "testing/fake_real_files.h"
#include "testing/fresh_run.h"
#include "textio/console_file.h"

namespace logtally {
namespace {

using platform::DosCall;
using platform::ShareHolder;

// Both modes deny nothing to others, so a refusal in these tests comes from the holder's deny mode
// and not from a clash with our own.
constexpr uint8_t kRead = platform::kShareDenyNone;
constexpr uint8_t kReadWrite =
    platform::kShareDenyNone | platform::kAccessReadWrite;
// Two lines of 10 bytes each, CR LF included: "line one" starts at offset 0, "line two" at 10, and
// the file ends at 20. The lock offsets below count on this layout.
const std::string kLog = "line one\r\nline two\r\n";

class WindowsSharingTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::WriteWholeFile(path, kLog); }

  // 0 when the open succeeds, else its DOS error code.
  uint16_t OpenError(uint8_t mode) {
    // `value` is the handle when `ok` is set and the error code otherwise. The handle is closed at
    // once so that it can't affect the next open.
    const DosCall open = system.Open(path.c_str(), mode);
    if (open.ok) system.Close(open.value);
    return open.ok ? 0 : open.value;
  }
  uint16_t CreateError() {
    const DosCall create = system.Create(path.c_str(), 0);
    if (create.ok) system.Close(create.value);
    return create.ok ? 0 : create.value;
  }

  platform::Platform& system = platform::WindowsPlatform();
  // `path` is built from `dir`, and members are initialized in declaration order, so `dir` has to
  // stay above it.
  platform::ScopedTempDir dir;
  const std::string path = dir.Path("CALLER1");
};

TEST_F(WindowsSharingTest, AnotherProcessesDenyModesRefuseWithAccessDenied) {
  const struct {
    const char* mode;
    // The expected results: 0 is a successful open, 5 is access denied. Deny-write still lets a
    // reader in, while a create needs write access and is refused in both rows.
    uint16_t read, readWrite, create;
  } cases[] = {
      {"deny-write", 0, 5, 5},
      {"deny-all", 5, 5, 5},
  };
  for (const auto& c : cases) {
    ShareHolder holder(std::string(c.mode) + " \"" + path + "\"");
    // Without a holder in place the opens would succeed and the row would test nothing.
    ASSERT_TRUE(holder.Holding()) << c.mode;
    EXPECT_EQ(OpenError(kRead), c.read) << c.mode;
    EXPECT_EQ(OpenError(kReadWrite), c.readWrite) << c.mode;
    EXPECT_EQ(CreateError(), c.create) << c.mode;
    holder.Release();
    // Creating an existing file empties it, so the unchanged text shows that the refused create
    // did not touch the file.
    EXPECT_EQ(platform::ReadWholeFile(path), kLog) << c.mode;
  }
  EXPECT_EQ(OpenError(kRead), 0);
}

// A share mode is another's and may be let go: no lasting refusal. Access
// denied is the file's own (its permissions, its read-only attribute), as
// is a write-protected disk; on a directory it is refused as on POSIX.
TEST_F(WindowsSharingTest, OnlyTheFilesOwnRefusalsLast) {
  {
    ShareHolder holder("deny-write \"" + path + "\"");
    ASSERT_TRUE(holder.Holding());
    EXPECT_EQ(CreateError(), 5);
    EXPECT_EQ(system.LastingRefusal(), "");
  }
  // Each char becomes one wide character, which suits an ASCII path.
  const std::wstring file(path.begin(), path.end());
  const std::string folder = dir.Path("");
  const std::wstring directory(folder.begin(), folder.end());
  const struct {
    const wchar_t* name;
    // 0 leaves the attributes alone, as the directory row needs.
    DWORD attributes;
    DWORD error;
    std::string_view refusal;
  } cases[] = {
      {file.c_str(), FILE_ATTRIBUTE_NORMAL, ERROR_SHARING_VIOLATION, ""},
      {file.c_str(), FILE_ATTRIBUTE_NORMAL, ERROR_LOCK_VIOLATION, ""},
      {file.c_str(), FILE_ATTRIBUTE_NORMAL, ERROR_ACCESS_DENIED,
       "the file's permissions refuse it"},
      {file.c_str(), FILE_ATTRIBUTE_READONLY, ERROR_ACCESS_DENIED,
       "the file is read-only (its read-only attribute is set)"},
      {file.c_str(), FILE_ATTRIBUTE_NORMAL, ERROR_WRITE_PROTECT,
       "the disk is write-protected"},
      {directory.c_str(), 0, ERROR_ACCESS_DENIED, ""},
  };
  for (const auto& c : cases) {
    // Every file row sets its own attributes, so the read-only flag of the fourth row is gone
    // again before the write-protect row.
    if (c.attributes != 0) SetFileAttributesW(c.name, c.attributes);
    // The error is handed in directly and no open fails here. The third and fourth rows pass the
    // same file and error, so only the attribute can tell their answers apart.
    platform::NoteOpenFailure(c.name, c.error);
    EXPECT_EQ(platform::NotedRefusal(), c.refusal) << c.error;
  }
  // Windows won't delete a read-only file, so the attribute must not be left set for the cleanup
  // of the directory, even if the rows are reordered.
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(OpenError(kRead), 0);
  EXPECT_EQ(system.LastingRefusal(), "");
}

TEST_F(WindowsSharingTest, AnotherProcessesLockedRangeRefusesReadsOverIt) {
  // The arguments are offset and length: bytes 10 to 19, exactly the second line.
  ShareHolder holder("lock 10 10 \"" + path + "\"");
  ASSERT_TRUE(holder.Holding());
  const DosCall open = system.Open(path.c_str(), kRead);
  ASSERT_TRUE(open.ok) << open.value;
  uint8_t bytes[128];
  const DosCall before = system.Read(open.value, bytes, 10);
  EXPECT_TRUE(before.ok);
  EXPECT_EQ(before.value, 10);
  const DosCall over = system.Read(open.value, bytes, 10);
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.value, platform::kDosAccessDenied);
  holder.Release();
  // The refused read must leave the position at 10. This one asks for 128 bytes and gets the 10
  // that remain.
  const DosCall after = system.Read(open.value, bytes, sizeof bytes);
  EXPECT_TRUE(after.ok);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), after.value),
            "line two\r\n");
  system.Close(open.value);
}

// A read that runs into another's locked range gives the bytes before it
// first, as on Linux; a lock wholly past the end of the file holds no byte
// and refuses nothing.
TEST_F(WindowsSharingTest, BytesBeforeALockAreReadAndALockPastTheEndIsNone) {
  // Bytes 14 to 17 are the " two" of the second line.
  ShareHolder before("lock 14 4 \"" + path + "\"");
  // This lock stays held to the end of the test. A 128-byte read from offset 0 asks for bytes up
  // to 127 and so overlaps it, though the file ends at 20.
  ShareHolder past("lock 100 50 \"" + path + "\"");
  ASSERT_TRUE(before.Holding());
  ASSERT_TRUE(past.Holding());
  const DosCall open = system.Open(path.c_str(), kRead);
  ASSERT_TRUE(open.ok) << open.value;
  uint8_t bytes[128];
  // Of the 20 bytes in the file, the 14 before the lock arrive as a short, successful read.
  const DosCall first = system.Read(open.value, bytes, sizeof bytes);
  ASSERT_TRUE(first.ok) << first.value;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), first.value),
            "line one\r\nline");
  // The position is now on the first locked byte, so there is nothing to give first and the read
  // fails.
  const DosCall over = system.Read(open.value, bytes, sizeof bytes);
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.value, platform::kDosAccessDenied);
  before.Release();
  const DosCall rest = system.Read(open.value, bytes, sizeof bytes);
  ASSERT_TRUE(rest.ok) << rest.value;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), rest.value),
            " two\r\n");
  // At offset 20 a successful read of 0 bytes means end of file.
  const DosCall end = system.Read(open.value, bytes, sizeof bytes);
  EXPECT_TRUE(end.ok);
  EXPECT_EQ(end.value, 0);
  system.Close(open.value);
}

// The shared file layer over the Windows files, its console in memory.
class WindowsSharedFilesTest : public WindowsSharingTest {
 protected:
  void SetUp() override {
    WindowsSharingTest::SetUp();
    StartFreshRun(files);
  }
  // `files` dies with the fixture, so it must not stay installed as the platform.
  void TearDown() override { platform::Install(nullptr); }

  // Releases `holder` once the transcript holds `reports` lines.
  void ReleaseAfter(ShareHolder& holder, size_t reports) {
    // The callback keeps a reference to `holder` but lives in the fixture, so no nap may come
    // after the test's holder has gone out of scope.
    files.afterNap = [&holder, reports](const std::string& transcript) {
      size_t lines = 0;
      for (char c : transcript) lines += c == '\n';
      if (lines >= reports) holder.Release();
    };
  }

  platform::RealFilesPlatform files;
};

TEST_F(WindowsSharedFilesTest, ADenyAllOpenIsReportedAndRetriedUntilItEnds) {
  ShareHolder holder("deny-all \"" + path + "\"");
  ASSERT_TRUE(holder.Holding());
  // The first two opens fail and report. The nap after the second report sees two lines and
  // releases the file, and the third open succeeds.
  ReleaseAfter(holder, 2);
  TextFile file;
  AssignShared(file, path);
  OpenForReading(file);
  // The retried failures are not left behind as a pending error.
  EXPECT_EQ(PendingIoError(), 0);
  BoundedString<10> text;
  ReadText(file, text);
  EXPECT_EQ(text.View(), "line one");
  const std::string report =
      " DOS error [ACCESS DENIED] on file [" + path + "] during [OPEN]\n";
  EXPECT_EQ(files.Transcript(), report + report);
  CloseFile(file);
}

TEST_F(WindowsSharedFilesTest, ALockedRangeIsReportedAndTheReadRetried) {
  // The range covers the whole file, but a byte lock does not hinder opening, so the first refusal
  // comes with the read.
  ShareHolder holder("lock 0 100 \"" + path + "\"");
  ASSERT_TRUE(holder.Holding());
  ReleaseAfter(holder, 1);
  TextFile file;
  AssignShared(file, path);
  OpenForReading(file);
  ASSERT_EQ(PendingIoError(), 0);
  BoundedString<10> text;
  ReadText(file, text);
  EXPECT_EQ(text.View(), "line one");
  // One report, and it names READ: the open went through without one, and the retry after the
  // release succeeded.
  EXPECT_EQ(files.Transcript(), " DOS error [ACCESS DENIED] on file [" + path +
                                    "] during [READ]\n");
  CloseFile(file);
}

}  // namespace
}  // namespace logtally
