/*
 * Checks that files written through AssignSharedReplacing reach their names only at the commit. A
 * test typically binds one or both files, writes and closes them, plants failures where needed,
 * and then compares the named files' bytes, the pending error and the transcript. Until the commit
 * the fake platform keeps the new bytes under another name, so the bytes under the real name show
 * whether the commit took effect.
 */
#include "sharedfile/shared_replacing.h"

#include <ostream>
#include <string>

#include "platform/cleanup_failures.h"
#include "sharedfile/dos_state.h"
#include "testing/fake_platform_fixture.h"
#include "textio/io_check.h"

namespace logtally {
namespace {

using platform::FakeCall;

class SharedReplacingTest : public FakePlatformTest {
 protected:
  // Closes the file as well, because a commit is meant for files that are closed.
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

// Only ModeOutput leads to a replacement; any other mode is handed to SharedOpenHook, which opens
// the named file.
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
  // The failures are planted under the target's name, and there are two, so the third attempt
  // succeeds.
  fake.FailCalls(FakeCall::kCreate, 5, 2, "BULL.ANS");
  AssignSharedReplacing(ansi, "BULL.ANS");
  Write(ansi, "new ansi");
  ASSERT_EQ(PendingIoError(), 0);
  const std::string report =
      " DOS error [ACCESS DENIED] on file [BULL.ANS] during [CREAT]\n";
  EXPECT_EQ(fake.Transcript(), report + report);
  CommitSharedReplacements();
  EXPECT_EQ(fake.FileBytes("BULL.ANS"), "new ansi");
}

struct CommitCase {
  const char* name;
  uint16_t code;
  int failures;
  const char* reports;
  bool committed;
};

// googletest calls this to print a case; without it the struct would be shown as raw bytes.
void PrintTo(const CommitCase& c, std::ostream* os) { *os << c.name; }

class SharedCommitTest : public SharedReplacingTest,
                         public testing::WithParamInterface<CommitCase> {};

constexpr char kHeld[] =
    " DOS error [ACCESS DENIED] on file [BULL.ANS] during [RENAME]\n";

// A commit puts both files in place or neither. Another process's hold
// (access denied) is retried with a report and a pause for each attempt;
// another failure is reported once.
TEST_P(SharedCommitTest, FailureIsRetriedOnlyForAHoldAndPutsNeither) {
  const CommitCase c = GetParam();
  fake.PutFile("BULL.TXT", "old plain");
  fake.PutFile("BULL.ANS", "old ansi");
  AssignSharedReplacing(plain, "BULL.TXT");
  AssignSharedReplacing(ansi, "BULL.ANS");
  Write(plain, "new plain");
  Write(ansi, "new ansi");
  // BULL.ANS is second in line: BULL.TXT has passed its check when the failure comes, so its old
  // bytes prove that nothing was put in place early.
  fake.FailCalls(FakeCall::kCommit, c.code, c.failures, "BULL.ANS");
  CommitSharedReplacements();
  EXPECT_EQ(TakePendingIoError(), c.committed ? 0 : kDosReported);
  EXPECT_EQ(fake.Transcript(), c.reports);
  EXPECT_EQ(fake.FileBytes("BULL.TXT"),
            c.committed ? "new plain" : "old plain");
  EXPECT_EQ(fake.FileBytes("BULL.ANS"), c.committed ? "new ansi" : "old ansi");
}

// The cases keep only the c_str() pointers, so these strings must live as long as the tests do.
const std::string kHeldTwice = std::string(kHeld) + kHeld;
const std::string kHeldFiveTimes = kHeldTwice + kHeldTwice + kHeld;

// With five attempts, two failures leave the third to succeed, while nine outlast them all and
// give five reports. Error 39 is not access denied, so one failure is final.
INSTANTIATE_TEST_SUITE_P(
    Failures, SharedCommitTest,
    testing::Values(
        CommitCase{"HeldTwiceThenFree", 5, 2, kHeldTwice.c_str(), true},
        CommitCase{"HeldBeyondTheRetries", 5, 9, kHeldFiveTimes.c_str(), false},
        CommitCase{"OtherFailure", 39, 1,
                   " DOS error [39] on file [BULL.ANS] during [RENAME]\n",
                   false}),
    [](const testing::TestParamInfo<CommitCase>& caseInfo) {
      return std::string(caseInfo.param.name);
    });

// Files of the program's own that the platform could not remove are
// reported after the commit, one line each, under their own names.
TEST_F(SharedReplacingTest, FilesThatStayAreReportedAfterTheCommit) {
  AssignSharedReplacing(plain, "BULL.TXT");
  Write(plain, "new plain");
  // These notes are planted by hand; the commit itself succeeds, so no error is pending although
  // two lines are printed.
  platform::NoteCleanupFailure(5, "/bbs/.logtally.Ab12Cd");
  platform::NoteCleanupFailure(31, "/bbs/.logtally.lock");
  CommitSharedReplacements();
  EXPECT_EQ(TakePendingIoError(), 0);
  EXPECT_EQ(fake.Transcript(),
            " DOS error [ACCESS DENIED] on file [/bbs/.logtally.Ab12Cd] during "
            "[DELETE]\n"
            " DOS error [31] on file [/bbs/.logtally.lock] during [DELETE]\n");
  EXPECT_EQ(fake.FileBytes("BULL.TXT"), "new plain");
}

// The commit returns before it asks the platform, so the new bytes stay in the replacement and the
// earlier error is still there to be taken.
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
