#include "sharedfile/shared_replacing.h"

#include <string>

#include "sharedfile/dos_state.h"
#include "testing/fake_platform_fixture.h"
#include "textio/io_check.h"

namespace logtally {
namespace {

using platform::FakeCall;

class SharedReplacingTest : public FakePlatformTest {
 protected:
  void Write(TextFile& file, const std::string& text) {
    CreateForWriting(file);
    WriteText(file, text);
    EndWriteStatement(file);
    CloseFile(file);
  }

  TextFile plain;
  TextFile ansi;
};

TEST_F(SharedReplacingTest, TheNamedFilesKeepTheirBytesUntilTheCommit) {
  fake.PutFile("BULL.TXT", "old plain");
  fake.PutFile("BULL.ANS", "old ansi");
  AssignSharedReplacing(plain, "BULL.TXT  ");
  AssignSharedReplacing(ansi, "BULL.ANS");
  Write(plain, "new plain");
  Write(ansi, "new ansi");
  ASSERT_EQ(PendingIoError(), 0);
  EXPECT_EQ(fake.FileBytes("BULL.TXT"), "old plain");
  EXPECT_EQ(fake.FileBytes("BULL.ANS"), "old ansi");
  CommitSharedReplacements();
  EXPECT_EQ(PendingIoError(), 0);
  EXPECT_EQ(fake.FileBytes("BULL.TXT"), "new plain");
  EXPECT_EQ(fake.FileBytes("BULL.ANS"), "new ansi");
  EXPECT_EQ(fake.OpenHandles(), 0);
  EXPECT_EQ(fake.Transcript(), "");
}

TEST_F(SharedReplacingTest, ReadingAFileBoundToBeReplacedReadsTheNamedFile) {
  fake.PutFile("BULL.TXT", "shown\r\n");
  AssignSharedReplacing(plain, "BULL.TXT");
  OpenForReading(plain);
  BoundedString<10> text;
  ReadText(plain, text);
  EXPECT_EQ(text.View(), "shown");
  EXPECT_EQ(PendingIoError(), 0);
}

TEST_F(SharedReplacingTest, ALockedFileIsRetriedAndReportedUnderItsOwnName) {
  fake.PutFile("BULL.ANS", "old ansi");
  fake.FailCalls(FakeCall::Create, 5, 2, "BULL.ANS");
  AssignSharedReplacing(ansi, "BULL.ANS");
  Write(ansi, "new ansi");
  ASSERT_EQ(PendingIoError(), 0);
  const std::string report =
      " DOS error [ACCESS DENIED] on file [BULL.ANS] during [CREAT]\n";
  EXPECT_EQ(fake.Transcript(), report + report);
  CommitSharedReplacements();
  EXPECT_EQ(fake.FileBytes("BULL.ANS"), "new ansi");
}

TEST_F(SharedReplacingTest, AFailedCommitIsReportedAndLeftForTheCheck) {
  AssignSharedReplacing(plain, "BULL.TXT");
  AssignSharedReplacing(ansi, "BULL.ANS");
  Write(plain, "new plain");
  Write(ansi, "new ansi");
  fake.FailCalls(FakeCall::Commit, 5, 1, "BULL.TXT");
  CommitSharedReplacements();
  EXPECT_EQ(TakePendingIoError(), kDosReported);
  EXPECT_EQ(fake.Transcript(),
            " DOS error [ACCESS DENIED] on file [BULL.ANS] during [RENAME]\n");
  EXPECT_GE(fake.NappedMillis(), 3000u);
  EXPECT_FALSE(fake.HasFile("BULL.TXT"));
}

TEST_F(SharedReplacingTest, NothingIsCommittedWhileAnErrorIsPending) {
  AssignSharedReplacing(plain, "BULL.TXT");
  Write(plain, "new plain");
  SetPendingIoError(kDosReported);
  CommitSharedReplacements();
  EXPECT_FALSE(fake.HasFile("BULL.TXT"));
  EXPECT_EQ(TakePendingIoError(), kDosReported);
}

}  // namespace
}  // namespace logtally
