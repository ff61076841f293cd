#include <signal.h>
#include <string.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/posix/posix_flock_table.h"
#include "platform/posix/posix_flock_watcher.h"
#include "platform/posix/posix_locks.h"
#include "platform/posix/posix_platform.h"
#include "testing/posix_test_support.h"

namespace logtally::platform {
namespace {

constexpr uint8_t kOpenRead = 0x40;
constexpr uint8_t kOpenReadWrite = 0x42;

class PosixSharingTest : public testing::Test {
 protected:
  void SetUp() override { WriteWholeFile(path_, content_); }

  // The DOS error code of the call, or 0 after closing the handle it gave.
  uint16_t Outcome(DosCall call) {
    if (!call.ok) return call.value;
    platform_.Close(call.value);
    return 0;
  }
  uint16_t OpenCode(uint8_t mode) {
    return Outcome(platform_.Open(path_.c_str(), mode));
  }
  uint16_t CreateCode() { return Outcome(platform_.Create(path_.c_str(), 0)); }

  // Reads on in DOS reads of 128 bytes, adding them to `got`, until a read
  // fails, the file ends or `got` holds at least `upTo` bytes; returns the
  // last read.
  DosCall ReadOn(uint16_t handle, std::string& got, size_t upTo = SIZE_MAX) {
    uint8_t buffer[128];
    DosCall read{true, 0};
    while (got.size() < upTo &&
           (read = platform_.Read(handle, buffer, sizeof buffer)).ok &&
           read.value > 0) {
      got.append(reinterpret_cast<char*>(buffer), read.value);
    }
    return read;
  }

  ScopedTempDir dir_;
  std::string path_ = dir_.Path("shared.txt");
  std::string content_ = PatternBytes(1000);
  Platform& platform_ = PosixPlatform();
};

TEST_F(PosixSharingTest, LockAgainstReadingRefusesEveryOpenUntilReleased) {
  for (LockKind kind : {LockKind::kRecordWrite, LockKind::kOfdWrite,
                        LockKind::kFlockExclusive}) {
    SCOPED_TRACE(LockKindName(kind));
    if (!SeenHere(kind)) continue;
    LockHolder holder(path_, kind);
    ASSERT_TRUE(holder.Holding());
    EXPECT_EQ(OpenCode(kOpenRead), kDosAccessDenied);
    EXPECT_EQ(OpenCode(kOpenReadWrite), kDosAccessDenied);
    EXPECT_EQ(CreateCode(), kDosAccessDenied);
    EXPECT_EQ(ReadWholeFile(path_), content_);
    holder.Release();
    EXPECT_EQ(OpenCode(kOpenRead), 0);
  }
}

TEST_F(PosixSharingTest, LockAgainstWritingAllowsOnlyReading) {
  for (LockKind kind :
       {LockKind::kRecordRead, LockKind::kOfdRead, LockKind::kFlockShared}) {
    SCOPED_TRACE(LockKindName(kind));
    if (!SeenHere(kind)) continue;
    LockHolder holder(path_, kind);
    ASSERT_TRUE(holder.Holding());
    EXPECT_EQ(OpenCode(kOpenRead), 0);
    EXPECT_EQ(OpenCode(kOpenReadWrite), kDosAccessDenied);
    EXPECT_EQ(CreateCode(), kDosAccessDenied);
    EXPECT_EQ(ReadWholeFile(path_), content_);  // not emptied
    holder.Release();
    EXPECT_EQ(OpenCode(kOpenReadWrite), 0);
  }
}

TEST_F(PosixSharingTest, OpenFileIsReadableWhileReadLocked) {
  const DosCall opened = platform_.Open(path_.c_str(), kOpenRead);
  ASSERT_TRUE(opened.ok);
  LockHolder holder(path_, LockKind::kRecordRead);
  ASSERT_TRUE(holder.Holding());
  uint8_t buffer[128];
  const DosCall read = platform_.Read(opened.value, buffer, sizeof buffer);
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.value, sizeof buffer);
  platform_.Close(opened.value);
}

TEST_F(PosixSharingTest, ReadOverWriteLockedBytesIsDeniedUntilReleased) {
  const DosCall opened = platform_.Open(path_.c_str(), kOpenRead);
  ASSERT_TRUE(opened.ok);
  const uint16_t handle = opened.value;
  // Taken after the open, as another node locks a record it updates.
  LockHolder holder(path_, LockKind::kRecordWrite, 300, 100);
  ASSERT_TRUE(holder.Holding());

  uint8_t buffer[128];
  std::string got;
  DosCall read{};
  while ((read = platform_.Read(handle, buffer, sizeof buffer)).ok) {
    got.append(reinterpret_cast<char*>(buffer), read.value);
  }
  EXPECT_EQ(read.value, kDosAccessDenied);
  EXPECT_EQ(got, content_.substr(0, 300));  // the bytes before the lock

  int32_t position = 0;
  platform_.Seek(handle, 350, kSeekFromStart, &position);
  read = platform_.Read(handle, buffer, sizeof buffer);
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.value, kDosAccessDenied);

  holder.Release();
  read = platform_.Read(handle, buffer, sizeof buffer);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), read.value),
            content_.substr(350, 128));
  platform_.Close(handle);
}

// A write lock refuses the open for reading only when it covers the whole
// file (the lock on fewer bytes is met at the read that reaches them); any
// lock refuses the open for writing.
TEST_F(PosixSharingTest, OpenForReadingIsRefusedOnlyByALockOnEveryByte) {
  struct Range {
    off_t start;
    off_t length;
    uint16_t readOpen;
  };
  const off_t size = off_t(content_.size());
  const Range ranges[] = {{300, 100, 0},
                          {0, size - 1, 0},
                          {1, size, 0},
                          {0, size, kDosAccessDenied},
                          {0, size + 1, kDosAccessDenied}};
  for (const Range& range : ranges) {
    SCOPED_TRACE("bytes " + std::to_string(range.start) + " to " +
                 std::to_string(range.start + range.length));
    LockHolder holder(path_, LockKind::kRecordWrite, range.start, range.length);
    ASSERT_TRUE(holder.Holding());
    EXPECT_EQ(OpenCode(kOpenRead), range.readOpen);
    EXPECT_EQ(OpenCode(kOpenReadWrite), kDosAccessDenied);
  }
}

// The ways of looking for flock locks while a log is read: there and
// then, while the lock table is short, or beside the reading, where a look
// takes as long as it takes, less than reading a MiB (prompt) or longer
// than any reading (slow).
struct LookWay {
  const char* name;
  size_t besideFromTableBytes;
  FlockLookPace pace;
  size_t flockMetWithin;  // bytes handed out after a flock is taken
};

void PrintTo(const LookWay& way, std::ostream* out) { *out << way.name; }

class PosixLookWayTest : public PosixSharingTest,
                         public testing::WithParamInterface<LookWay> {
 protected:
  void SetUp() override {
    PosixSharingTest::SetUp();
    LookBesideFrom(GetParam().besideFromTableBytes);
    PaceFlockLooks(GetParam().pace);
  }
  void TearDown() override {
    LookBesideFrom(kBesideTableBytes);
    PaceFlockLooks(FlockLookPace::kAsItTakes);
  }
};

constexpr size_t kMiB = size_t(kFlockLookBytes);
constexpr size_t kLag = size_t(kFlockLookLagBytes);

INSTANTIATE_TEST_SUITE_P(
    Ways, PosixLookWayTest,
    testing::Values(
        LookWay{"AtOnce", SIZE_MAX, FlockLookPace::kAsItTakes, kMiB},
        LookWay{"Beside", 0, FlockLookPace::kAsItTakes, 2 * kLag},
        LookWay{"BesidePrompt", 0, FlockLookPace::kPrompt, 2 * kMiB},
        LookWay{"BesideSlow", 0, FlockLookPace::kSlow, 2 * kLag}),
    [](const testing::TestParamInfo<LookWay>& way) {
      return std::string(way.param.name);
    });

// Another node may lock the log while it is being read. Every kind of
// write lock over the whole file is met before another MiB is handed out
// (record locks at the next read ahead, flock locks at the next look at
// the lock table); where the look runs beside the reading, before 4 MiB,
// or 2 MiB while looks take less than reading a MiB. Once it is released,
// reading goes on where it stopped. A flock taken just after a look began
// beside the reading is the latest met.
TEST_P(PosixLookWayTest, WriteLockTakenMidReadIsMetWithinItsBound) {
  const std::string content = PatternBytes(8 * kMiB);
  WriteWholeFile(path_, content);
  for (LockKind kind : {LockKind::kRecordWrite, LockKind::kOfdWrite,
                        LockKind::kFlockExclusive}) {
    if (!SeenHere(kind)) continue;
    for (size_t lockAt : {size_t{100000}, kMiB + 128}) {
      SCOPED_TRACE(std::string(LockKindName(kind)) + " taken at byte " +
                   std::to_string(lockAt));
      const DosCall opened = platform_.Open(path_.c_str(), kOpenRead);
      ASSERT_TRUE(opened.ok);
      std::string got;
      ASSERT_TRUE(ReadOn(opened.value, got, lockAt).ok);
      LockHolder holder(path_, kind);
      ASSERT_TRUE(holder.Holding());
      const size_t readBeforeLock = got.size();
      DosCall read = ReadOn(opened.value, got);
      EXPECT_FALSE(read.ok);
      EXPECT_EQ(read.value, kDosAccessDenied);
      EXPECT_LE(got.size() - readBeforeLock, GetParam().flockMetWithin);
      read = ReadOn(opened.value, got);  // a retry
      EXPECT_FALSE(read.ok);
      EXPECT_EQ(read.value, kDosAccessDenied);

      holder.Release();
      EXPECT_TRUE(ReadOn(opened.value, got).ok);
      EXPECT_EQ(got, content);
      platform_.Close(opened.value);
    }
  }
}

// The lock table lists every lock on the machine: it is read at the open
// and then at most once a MiB, not on every read ahead; beside the reading
// at least once for every 2 MiB read.
TEST_P(PosixLookWayTest, LockTableIsReadAtMostOnceAMiB) {
  if (!SystemKeepsFlockTable()) GTEST_SKIP() << kNoFlockTable;
  constexpr size_t kMiBs = 4;
  WriteWholeFile(path_, PatternBytes(kMiBs * kMiB));
  const unsigned long before = LockTableReads();
  const DosCall opened = platform_.Open(path_.c_str(), kOpenRead);
  ASSERT_TRUE(opened.ok);
  std::string got;
  EXPECT_TRUE(ReadOn(opened.value, got).ok);
  EXPECT_EQ(got.size(), kMiBs * kMiB);
  platform_.Close(opened.value);
  const unsigned long reads = LockTableReads() - before;
  EXPECT_GE(reads, 1 + (kMiBs * kMiB) / kLag);  // the open's, then one a lag
  EXPECT_LE(reads, kMiBs + 1);                  // not one per 64 KiB read ahead
}

// A look that takes longer than reading stops the reading only once 2 MiB
// have been read since it began: a flock taken before the first look
// beside the reading (begun at the first MiB) is met there, 3 MiB in, and
// one taken just after it at the next look's lag, 5 MiB in.
TEST_F(PosixSharingTest, SlowLookIsWaitedForOnlyOnceTheReadingLagsTwoMiB) {
  if (!SystemKeepsFlockTable()) GTEST_SKIP() << kNoFlockTable;
  struct SlowLooksBeside {
    SlowLooksBeside() {
      LookBesideFrom(0);
      PaceFlockLooks(FlockLookPace::kSlow);
    }
    ~SlowLooksBeside() {
      LookBesideFrom(kBesideTableBytes);
      PaceFlockLooks(FlockLookPace::kAsItTakes);
    }
  } slowLooksBeside;
  WriteWholeFile(path_, PatternBytes(8 * kMiB));
  const struct {
    size_t lockAt;
    size_t deniedAt;
  } cases[] = {{100000, kMiB + kLag}, {kMiB + 128, kMiB + 2 * kLag}};
  for (const auto& c : cases) {
    SCOPED_TRACE("flock taken at byte " + std::to_string(c.lockAt));
    const DosCall opened = platform_.Open(path_.c_str(), kOpenRead);
    ASSERT_TRUE(opened.ok);
    std::string got;
    ASSERT_TRUE(ReadOn(opened.value, got, c.lockAt).ok);
    LockHolder holder(path_, LockKind::kFlockExclusive);
    ASSERT_TRUE(holder.Holding());
    const DosCall read = ReadOn(opened.value, got);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(got.size(), c.deniedAt);
    platform_.Close(opened.value);
  }
}

// The ids of the threads of this process that look beside the reading.
std::vector<std::string> Watchers() {
  std::vector<std::string> ids;
  for (const std::string& id : DirectoryEntries("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream("/proc/self/task/" + id + "/comm"), name);
    if (name == kFlockWatcherName) ids.push_back(id);
  }
  return ids;
}

// Whether the thread `id` of this process holds off the signal `number`.
bool HoldsOff(const std::string& id, int number) {
  std::ifstream status("/proc/self/task/" + id + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) != 0) continue;
    const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
    return (blocked >> (number - 1)) & 1;
  }
  return false;
}

// The thread that looks beside the reading is started only once a log has
// been read past its first MiB, holds off the stop signals (which are held
// off around renames on the reading thread alone), and ends at the close.
TEST_F(PosixSharingTest, ThreadThatLooksBesideLivesWhileALogOverAMiBIsRead) {
  if (!SystemKeepsFlockTable()) GTEST_SKIP() << kNoFlockTable;
  struct LookingBeside {
    LookingBeside() { LookBesideFrom(0); }
    ~LookingBeside() { LookBesideFrom(kBesideTableBytes); }
  } lookingBeside;
  {
    const DosCall opened = platform_.Open(path_.c_str(), kOpenRead);
    ASSERT_TRUE(opened.ok);
    std::string got;
    EXPECT_TRUE(ReadOn(opened.value, got).ok);
    EXPECT_TRUE(Watchers().empty()) << "a small file started a thread";
    platform_.Close(opened.value);
  }
  WriteWholeFile(path_, PatternBytes(3 * kMiB));
  const DosCall opened = platform_.Open(path_.c_str(), kOpenRead);
  ASSERT_TRUE(opened.ok);
  std::string got;
  ASSERT_TRUE(ReadOn(opened.value, got, kMiB * 3 / 2).ok);
  const std::vector<std::string> watchers = Watchers();
  ASSERT_EQ(watchers.size(), 1u);
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_TRUE(HoldsOff(watchers[0], number)) << strsignal(number);
  }
  platform_.Close(opened.value);
  // The thread is joined at the close; the kernel may take a moment more
  // to drop it from the list.
  for (int wait = 0; wait < 100 && !Watchers().empty(); ++wait) usleep(10000);
  EXPECT_TRUE(Watchers().empty());
}

// Two runs at once each check the file for the locks of others, over and
// over; neither may ever take the other's check for a lock.
TEST_F(PosixSharingTest, TwoProcessesCheckingAtOnceNeverSeeAConflict) {
  constexpr int kRounds = 400;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const auto checkRounds = [&] {
    char byte;
    if (read(go[0], &byte, 1) != 1) return 10;
    for (int round = 0; round < kRounds; ++round) {
      if (CreateCode() != 0) return 1;
      if (OpenCode(kOpenReadWrite) != 0) return 2;
      if (OpenCode(kOpenRead) != 0) return 3;
    }
    return 0;
  };
  const pid_t child = fork();
  if (child == 0) _exit(checkRounds());
  ASSERT_GT(child, 0);
  ASSERT_EQ(write(go[1], "gg", 2), 2);  // both start together
  const int here = checkRounds();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(go[0]);
  close(go[1]);
  EXPECT_EQ(here, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PosixSharingTest, OthersMayWriteWhileTheFileIsOpenHere) {
  const DosCall opened = platform_.Open(path_.c_str(), kOpenReadWrite);
  ASSERT_TRUE(opened.ok);
  for (LockKind kind : {LockKind::kRecordWrite, LockKind::kFlockExclusive}) {
    LockHolder holder(path_, kind);
    EXPECT_TRUE(holder.Holding()) << LockKindName(kind);
  }
  platform_.Close(opened.value);
}

}  // namespace
}  // namespace logtally::platform
