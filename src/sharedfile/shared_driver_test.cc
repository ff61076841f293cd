/*
 * Drives the shared file driver through the text layer, from binding a name to opening,
 * transferring and closing, on a fake platform whose calls can be made to fail. A failure shows up
 * in three places that the tests compare: the pending I/O error, the console transcript and the
 * log of platform calls. The retry count comes from the environment only when ReadRetryCount runs,
 * so a test sets the variable first and then calls it.
 */
#include "sharedfile/shared_driver.h"

#include <string>

#include "sharedfile/dos_state.h"
#include "sharedfile/retry_count.h"
#include "sharedfile/shared_open.h"
#include "testing/fake_platform_fixture.h"
#include "textio/io_check.h"

namespace logtally {
namespace {

using platform::FakeCall;

class SharedDriverTest : public FakePlatformTest {
 protected:
  // Puts a bar after each line, so "a\r\nb\r\n" comes back as "a|b|". A last line without a line
  // end gets its bar too: "b" gives "b|".
  std::string ReadAll() {
    std::string all;
    BoundedString<255> text;
    while (!AtEndOfFile(file)) {
      ReadText(file, text);
      all += text.View();
      ReadLineEnd(file);
      all += '|';
    }
    return all;
  }
  // The driver's flush hook writes nothing, so a short text need not reach the file before
  // CloseFile; look at the file's bytes only afterwards.
  void WriteAndClose(const std::string& text) {
    WriteText(file, text);
    EndWriteStatement(file);
    CloseFile(file);
  }

  TextFile file;
};

// Of 70 characters 64 are kept. The whole name array is zeroed before the copy, so a shorter name
// leaves no tail of an earlier one behind.
TEST_F(SharedDriverTest, BindingKeepsSixtyFourCharactersAndNulFillsTheRest) {
  std::string name(70, 'n');
  AssignShared(file, name);
  EXPECT_EQ(BoundNameOf(file), name.substr(0, 64));
  EXPECT_EQ(file.BoundName[79], '\0');
  EXPECT_EQ(file.Mode, ModeClosed);
  EXPECT_EQ(file.Handle, kNoHandle);
  EXPECT_EQ(file.BufferSize, 128);
  EXPECT_EQ(file.OpenHook, &SharedOpenHook);
}

// Binding copies the blanks as they are; they are trimmed when the open prepares the name.
TEST_F(SharedDriverTest, ANameWithTrailingBlanksOpensTheFileWithout) {
  fake.PutFile("LOG", "a\r\nb\r\n");
  AssignShared(file, "LOG   ");
  OpenForReading(file);
  EXPECT_EQ(ReadAll(), "a|b|");
  EXPECT_EQ(PendingIoError(), 0);
}

// SharedOpen returns on file-not-found before it reports anything, so the caller gets the number 2
// and the console stays empty.
TEST_F(SharedDriverTest, OpeningAMissingFileGivesErrorTwoSilently) {
  AssignShared(file, "MISSING");
  OpenForReading(file);
  EXPECT_EQ(TakePendingIoError(), 2);
  EXPECT_EQ(file.Mode, ModeClosed);
  EXPECT_EQ(fake.Transcript(), "");
}

// Both failures happen before the platform is called: the first name is empty after trimming, and
// a count of -1 means the attempt loop never starts. Each path sets its own error number, so
// neither can pass for success.
TEST_F(SharedDriverTest, OpenFailuresWithoutADosCallStillGiveAnError) {
  AssignShared(file, "   ");
  OpenForReading(file);
  EXPECT_EQ(TakePendingIoError(), kErrorEmptyName);
  fake.PutFile("F", "x");
  fake.SetEnvironment("RETRY_COUNT", "-1");
  ReadRetryCount();
  AssignShared(file, "F");
  OpenForReading(file);
  EXPECT_EQ(TakePendingIoError(), kErrorNoAttempt);
  EXPECT_TRUE(fake.Calls().empty());
}

TEST_F(SharedDriverTest, CreatingAFileThatExistsEmptiesIt) {
  fake.PutFile("OUT", "old contents");
  AssignShared(file, "OUT");
  CreateForWriting(file);
  WriteAndClose("new");
  EXPECT_EQ(fake.FileBytes("OUT"), "new");
  EXPECT_EQ(fake.OpenHandles(), 0);
}

TEST_F(SharedDriverTest, AppendingCreatesOrWritesOverTheEndMark) {
  AssignShared(file, "NEW");
  OpenForAppending(file);
  EXPECT_EQ(file.Mode, ModeOutput);
  WriteAndClose("first");
  EXPECT_EQ(fake.FileBytes("NEW"), "first");

  // The file is 7 bytes long with its end mark at offset 6. The append seeks there, so the new
  // text replaces the mark instead of following it, where a reader would stop short of it.
  fake.PutFile("OLD", "line\r\n\x1a");
  AssignShared(file, "OLD");
  OpenForAppending(file);
  EXPECT_EQ(file.Mode, ModeOutput);
  WriteAndClose("more\r\n");
  EXPECT_EQ(fake.FileBytes("OLD"), "line\r\nmore\r\n");
  EXPECT_EQ(PendingIoError(), 0);
}

// The binding outlasts a close, so the second round opens the same name without another
// AssignShared.
TEST_F(SharedDriverTest, AFileCanBeOpenedAgainAfterClosing) {
  fake.PutFile("F", "one\r\n");
  AssignShared(file, "F");
  for (int round = 0; round < 2; ++round) {
    OpenForReading(file);
    EXPECT_EQ(ReadAll(), "one|");
    CloseFile(file);
  }
  EXPECT_EQ(fake.Counts(FakeCall::kOpen, "F").size(), 2u);
  EXPECT_EQ(PendingIoError(), 0);
}

// AssignShared overwrites the stored handle, so without the close first the handle of A would stay
// open with nothing left to close it.
TEST_F(SharedDriverTest, BindingAnOpenFileClosesItFirst) {
  fake.PutFile("A", "a");
  fake.PutFile("B", "b");
  AssignShared(file, "A");
  OpenForReading(file);
  AssignShared(file, "B");
  EXPECT_EQ(fake.OpenHandles(), 0);
  OpenForReading(file);
  EXPECT_EQ(ReadAll(), "b|");
}

TEST_F(SharedDriverTest, AFailedWriteIsReportedAndEndsTheRunWithAnError) {
  AssignShared(file, "OUT");
  CreateForWriting(file);
  fake.FailCalls(FakeCall::kWrite, 39);
  // 130 characters overfill the 128-byte buffer, so the failing write happens inside this call and
  // not at the close.
  WriteText(file, std::string(130, 'x'));
  EXPECT_EQ(PendingIoError(), kDosReported);
  EXPECT_EQ(ExitCodeOf([&] { CheckIo(file, "WRITE"); }), 255);
  EXPECT_EQ(fake.Transcript(),
            " DOS error [39] on file [OUT] during [WRITE]\n"
            "Runtime error 255 at WRITE OUT.\n");
}

// A failed close loses nothing that was read, so it is ignored for input. For output the close
// hook reports it and returns an error, even though the write before it succeeded.
TEST_F(SharedDriverTest, AFailedCloseLosesOutputOnlyWhenWriting) {
  fake.PutFile("IN", "x");
  AssignShared(file, "IN");
  OpenForReading(file);
  fake.FailCalls(FakeCall::kClose, 5);
  CloseFile(file);
  EXPECT_EQ(PendingIoError(), 0);

  AssignShared(file, "OUT");
  CreateForWriting(file);
  WriteText(file, "data");
  fake.FailCalls(FakeCall::kClose, 5);
  CloseFile(file);
  EXPECT_EQ(TakePendingIoError(), kDosReported);
  EXPECT_EQ(file.Mode, ModeClosed);
  EXPECT_EQ(fake.Transcript(),
            " DOS error [ACCESS DENIED] on file [OUT] during [CLOSE]\n");
}

TEST_F(SharedDriverTest, AReadThatStillFailsIsAnErrorNotTheEndOfInput) {
  fake.PutFile("LOG", std::string(200, 'x'));
  AssignShared(file, "LOG");
  OpenForReading(file);
  BoundedString<100> text;
  ReadText(file, text);
  ASSERT_EQ(text.Length(), 100);
  // The first read brought 128 bytes and 100 are used, so the next ReadText gets the remaining 28
  // and then needs the file again. That read is denied on all five attempts, which makes 6 reads
  // in total.
  fake.FailCalls(FakeCall::kRead, 5, 5);
  ReadText(file, text);
  EXPECT_EQ(text.Length(), 28);
  EXPECT_EQ(TakePendingIoError(), kDosReported);
  EXPECT_EQ(fake.Counts(FakeCall::kRead, "LOG").size(), 6u);
}

TEST_F(SharedDriverTest, ARetryCountThatAllowsNoAttemptIsNamedOnTheConsole) {
  struct Case {
    const char* value;
    const char* line;
  };
  // Cut to 16 bits, -99999 would become 31073, a count that allows attempts. The second case
  // therefore checks that a value far out of range still allows none and is printed as it was
  // given.
  const Case cases[] = {
      {"-1", "RETRY_COUNT is -1: no attempt is made to open or read a file\n"},
      {"-99999",
       "RETRY_COUNT is -99999: no attempt is made to open or read a "
       "file\n"},
  };
  for (const Case& c : cases) {
    platform::FakePlatform local;
    platform::Install(&local);
    OpenConsole();
    local.PutFile("F", "x");
    local.SetEnvironment("RETRY_COUNT", c.value);
    ReadRetryCount();
    AssignShared(file, "F");
    OpenForReading(file);
    EXPECT_EQ(TakePendingIoError(), kErrorNoAttempt) << c.value;
    EXPECT_EQ(local.Transcript(), c.line);
    EXPECT_TRUE(local.Calls().empty()) << c.value;
  }
  // The platform of the last round no longer exists here, so the fixture's own must be current
  // again before anything else uses it.
  platform::Install(&fake);
}

// A create makes at least one attempt whatever the count, so the count is not to blame here. The
// explanation is tied to kErrorNoAttempt, and a blank name gives a different number.
TEST_F(SharedDriverTest, AFailedCreateSaysNothingOfTheRetryCount) {
  fake.SetEnvironment("RETRY_COUNT", "-1");
  ReadRetryCount();
  AssignShared(file, "   ");
  CreateForWriting(file);
  EXPECT_EQ(TakePendingIoError(), kErrorEmptyName);
  EXPECT_EQ(fake.Transcript(), "");
}

TEST_F(SharedDriverTest, AFailedLineReadMakesNoAttemptBeyondTheRetryCount) {
  fake.SetEnvironment("RETRY_COUNT", "1");
  ReadRetryCount();
  fake.PutFile("CALLER", std::string(200, 'x') + "\r\nmore\r\n");
  AssignShared(file, "CALLER");
  OpenForReading(file);
  BoundedString<80> line;
  // The first read brings 128 bytes, of which the line keeps 80. Skipping to the line end at
  // offset 200 needs a second read, and that one fails. With one attempt allowed the total must
  // stay at 2, so the skip must not ask again after the failure.
  fake.FailCallsAfter(FakeCall::kRead, 1, 5, 1, "CALLER");
  ReadTextLine(file, line);
  EXPECT_EQ(fake.Counts(FakeCall::kRead, "CALLER").size(), 2u);
  EXPECT_EQ(fake.Transcript(),
            " DOS error [ACCESS DENIED] on file [CALLER] during [READ]\n");
  EXPECT_EQ(ExitCodeOf([&] { CheckIo(file, "READ"); }), 255);
  EXPECT_EQ(fake.Transcript(),
            " DOS error [ACCESS DENIED] on file [CALLER] during [READ]\n"
            "Runtime error 255 at READ CALLER.\n");
}

}  // namespace
}  // namespace logtally
