#include "platform/posix/posix_flock_table.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <ostream>
#include <random>
#include <string>

#include "gtest/gtest.h"
#include "testing/posix_test_support.h"

namespace logtally::platform {
namespace {

struct LineCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* what;
  const char* line;
  bool held;
  FlockEntry entry;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase; without it a failure would show the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* out) {
  *out << '"' << c.line << '"';
}

class PosixFlockTableLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(PosixFlockTableLineTest, ReadsHeldFlockLocksOnly) {
  const LineCase& c = GetParam();
  FlockEntry entry{};
  ASSERT_EQ(ParseFlockEntry(c.line, std::strlen(c.line), &entry), c.held);
  if (!c.held) return;
  EXPECT_EQ(entry.deviceMajor, c.entry.deviceMajor);
  EXPECT_EQ(entry.deviceMinor, c.entry.deviceMinor);
  EXPECT_EQ(entry.inode, c.entry.inode);
  EXPECT_EQ(entry.exclusive, c.entry.exclusive);
}

// Device numbers are hexadecimal and the inode decimal: "fd:1a:98765" must give major 253, minor
// 26 and inode 98765. An owner of 0 still counts as held.
INSTANTIATE_TEST_SUITE_P(
    Lines, PosixFlockTableLineTest,
    testing::Values(
        LineCase{"Exclusive",
                 "1: FLOCK  ADVISORY  WRITE 812 08:01:1234 0 EOF",
                 true,
                 {8, 1, 1234, true}},
        LineCase{"Shared",
                 "12: FLOCK  ADVISORY  READ  9 fd:1a:98765 0 EOF",
                 true,
                 {0xfd, 0x1a, 98765, false}},
        LineCase{"OwnerOutsideTheNamespace",
                 "3: FLOCK  ADVISORY  WRITE 0 00:2e:77 0 EOF",
                 true,
                 {0, 0x2e, 77, true}},
        LineCase{"RecordLock",
                 "2: POSIX  ADVISORY  WRITE 812 08:01:1234 0 EOF",
                 false,
                 {}},
        LineCase{"OpenFileDescriptionLock",
                 "4: OFDLCK ADVISORY  READ  -1 08:01:1234 0 EOF",
                 false,
                 {}},
        LineCase{"Waiter",
                 "1: -> FLOCK  ADVISORY  WRITE 813 08:01:1234 0 EOF",
                 false,
                 {}},
        LineCase{"Lease",
                 "5: LEASE  ACTIVE    READ  812 08:01:1234 0 EOF",
                 false,
                 {}},
        LineCase{"NoFile",
                 "6: FLOCK  ADVISORY  WRITE 812 <none>:0 0 EOF",
                 false,
                 {}},
        LineCase{"Cut", "7: FLOCK  ADVISORY  WRITE 812 08:01", false, {}},
        LineCase{"Empty", "", false, {}}),
    [](const testing::TestParamInfo<LineCase>& testCase) {
      return std::string(testCase.param.what);
    });

// The flock that a second process holds is found in the table, by kind.
TEST(PosixFlockTableTest, FindsTheFlockOfAnotherProcess) {
  if (!SystemKeepsFlockTable()) GTEST_SKIP() << kNoFlockTable;
  ScopedTempDir dir;
  const std::string path = dir.Path("file.txt");
  WriteWholeFile(path, "text");
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(FlockOnFile(info.st_dev, info.st_ino), FlockHeld::kNone);
  {
    LockHolder holder(path, LockKind::kFlockShared);
    ASSERT_TRUE(holder.Holding());
    EXPECT_EQ(FlockOnFile(info.st_dev, info.st_ino), FlockHeld::kShared);
  }
  {
    LockHolder holder(path, LockKind::kFlockExclusive);
    ASSERT_TRUE(holder.Holding());
    EXPECT_EQ(FlockOnFile(info.st_dev, info.st_ino), FlockHeld::kExclusive);
  }
  {
    LockHolder holder(path, LockKind::kRecordWrite);
    ASSERT_TRUE(holder.Holding());
    EXPECT_EQ(FlockOnFile(info.st_dev, info.st_ino), FlockHeld::kNone);
  }
}

// Lock tables of many entries on other files, or of other kinds on the
// file itself, with one entry at a chosen offset.
class LockTableMaker {
 public:
  // `entry` starting at byte `offset` (0, or kShortest or more), with
  // `after` bytes of other entries behind it.
  std::string Table(size_t offset, const std::string& entry, size_t after) {
    return Others(offset) + entry + Others(after);
  }

  static constexpr size_t kShortest = 48;

 private:
  // Entries that take exactly `bytes` (0, or kShortest or more).
  std::string Others(size_t bytes) {
    std::string text;
    while (bytes > 0) {
      size_t length = bytes;
      if (bytes >= 2 * kShortest) {
        length = std::uniform_int_distribution<size_t>(
            kShortest, std::min(bytes - kShortest, 2 * kShortest))(random_);
      }
      text += Other(length);
      bytes -= length;
    }
    return text;
  }

  // An entry of `length` bytes, its line end included, that is not a held
  // flock of the file 08:01:1234: the blanks after "EOF" pad it.
  std::string Other(size_t length) {
    static const char* const kOthers[] = {
        "1: FLOCK  ADVISORY  WRITE 812 08:01:1235 0 EOF",
        "2: FLOCK  ADVISORY  WRITE 812 08:02:1234 0 EOF",
        "3: POSIX  ADVISORY  WRITE 813 08:01:1234 0 EOF",
        "4: -> FLOCK  ADVISORY  WRITE 814 08:01:1234 0 EOF",
        "5: OFDLCK ADVISORY  READ  -1 08:01:1234 0 EOF",
        "6: FLOCK  ADVISORY  READ  815 00:2e:12345 0 EOF",
    };
    std::string line = kOthers[std::uniform_int_distribution<size_t>(
        0, std::size(kOthers) - 1)(random_)];
    line.resize(length - 1, ' ');
    return line + "\n";
  }

  std::mt19937 random_{4096};
};

// The table is read 4,096 bytes at a time, each read starting with the
// part of a line that the last one cut off: a held flock of the file is
// found wherever it lies, across the first and the second read's end (the
// second ends up to a line before byte 8,192), among entries of every other
// kind.
TEST(PosixFlockTableTest, FindsTheFlockWhereverTheReadsCutTheTable) {
  ScopedTempDir dir;
  const std::string path = dir.Path("locks");
  WriteWholeFile(path, "");
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const dev_t device = makedev(8, 1);
  struct Held {
    const char* entry;
    FlockHeld held;
  };
  const Held kinds[] = {
      {"9: FLOCK  ADVISORY  WRITE 816 08:01:1234 0 EOF\n",
       FlockHeld::kExclusive},
      {"9: FLOCK  ADVISORY  READ  816 08:01:1234 0 EOF\n", FlockHeld::kShared},
  };
  LockTableMaker maker;
  for (size_t boundary : {size_t{4096}, size_t{8192}}) {
    for (size_t offset = boundary - 2 * LockTableMaker::kShortest;
         offset <= boundary + 2; ++offset) {
      for (const Held& kind : kinds) {
        const std::string table = maker.Table(offset, kind.entry, 4096);
        ASSERT_EQ(ftruncate(fd, 0), 0);
        ASSERT_EQ(pwrite(fd, table.data(), table.size(), 0),
                  ssize_t(table.size()));
        EXPECT_EQ(FlockOnFileIn(fd, device, 1234), kind.held)
            << kind.entry << "at byte " << offset;
        EXPECT_EQ(FlockOnFileIn(fd, device, 1236), FlockHeld::kNone);
      }
    }
  }
  close(fd);
}

}  // namespace
}  // namespace logtally::platform
