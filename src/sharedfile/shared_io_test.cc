/*
 * Calls the handle-level reads, writes and seeks directly on a fake platform with planned
 * failures. Handles come from SharedOpen or SharedCreate, which also set the name that later
 * reports print. The tests compare results, resulting positions and the number of platform reads.
 */
#include "sharedfile/shared_io.h"

#include <string>
#include <vector>

#include "sharedfile/shared_open.h"
#include "testing/fake_platform_fixture.h"

namespace logtally {
namespace {

using platform::FakeCall;

class SharedIoTest : public FakePlatformTest {};

TEST_F(SharedIoTest, AReadRetriesOnlyOnAccessDenied) {
  fake.PutFile("F", "abc");
  int handle = SharedOpen("F", 0);
  uint8_t buffer[8];
  fake.FailCalls(FakeCall::kRead, 5, 2);
  EXPECT_EQ(SharedRead(handle, buffer, 8), 3);
  // The read before this took three attempts, two denied and one good. Error 31 is no lock, so it
  // ends the next read after one attempt, 4 in all.
  fake.FailCalls(FakeCall::kRead, 31);
  EXPECT_EQ(SharedRead(handle, buffer, 8), kNoFile);
  EXPECT_EQ(fake.Counts(FakeCall::kRead, "F").size(), 4u);
  EXPECT_EQ(fake.Transcript(),
            Repeated(2, DosReport("ACCESS DENIED", "F", "READ")) +
                DosReport("31", "F", "READ"));
}

// Reports take the current file name and not the handle, so a failed write to FIRST is reported
// under SECOND, which was named last.
TEST_F(SharedIoTest, AReportNamesTheFileOfTheLatestNamedOperation) {
  int first = SharedCreate("FIRST");
  SharedCreate("SECOND");
  fake.FailCalls(FakeCall::kWrite, 29);
  const uint8_t text[] = "x";
  EXPECT_EQ(SharedWrite(first, text, 1), kNoFile);
  EXPECT_EQ(fake.Transcript(), DosReport("29", "SECOND", "WRITE"));
}

TEST_F(SharedIoTest, SeekBeforeEofMarkFindsTheMarkInTheLastBlock) {
  struct Case {
    const char* what;
    std::string bytes;
    int32_t position;
  };
  std::string withMarkAt150 =
      std::string(150, 'a') + '\x1a' + std::string(49, 'b');
  std::string onlyMarkAt100 =
      std::string(100, 'a') + '\x1a' + std::string(99, 'b');
  // For 300 bytes the last block starts at 256 and the mark is found 43 bytes into it, at 299. In
  // the last case that block starts at 128, so the mark at 100 is not seen and the position is the
  // size, 200.
  const Case cases[] = {
      {"empty", "", 0},
      {"300 bytes ending in 26", std::string(299, 'a') + '\x1a', 299},
      {"256 bytes without 26", std::string(256, 'a'), 256},
      {"26 at 150 with text after", withMarkAt150, 150},
      {"only 26 in an earlier block", onlyMarkAt100, 200},
  };
  for (const Case& c : cases) {
    fake.PutFile("F", c.bytes);
    int handle = SharedOpen("F", 2);
    SeekBeforeEofMark(handle);
    EXPECT_EQ(SeekPosition(), c.position) << c.what;
    SharedClose(handle);
  }
  // Five cases make four reads, because an empty file returns before its block is read.
  EXPECT_EQ(fake.Counts(FakeCall::kRead, "F"),
            (std::vector<int>{128, 128, 128, 128}));
}

// The seek to the last block has already moved the position to 128, so it must be put back to 200
// or the append would overwrite 72 bytes.
TEST_F(SharedIoTest, AFailedReadOfTheLastBlockAppendsAtTheEnd) {
  fake.PutFile("F", std::string(200, 'a'));
  int handle = SharedOpen("F", 2);
  fake.FailCalls(FakeCall::kRead, 31);
  SeekBeforeEofMark(handle);
  EXPECT_EQ(SeekPosition(), 200);
}

}  // namespace
}  // namespace logtally
