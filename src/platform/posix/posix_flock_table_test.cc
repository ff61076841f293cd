/*
 * Checks the lock-table reader at two levels: the parser on literal table lines, and the lookup by
 * file against real locks that a LockHolder takes on a temporary file. The parser cases share one
 * parameterized test, which compares an entry's fields only where a held flock is expected. The
 * lookup test gets the device and inode from stat and meets its locks one after another, each in
 * its own scope.
 */
#include "platform/posix/posix_flock_table.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cstring>
#include <ostream>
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
  ScopedTempDir dir;
  const std::string path = dir.Path("file.txt");
  WriteWholeFile(path, "text");
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(FlockOnFile(info.st_dev, info.st_ino), FlockHeld::kNone);
  {
    LockHolder holder(path, LockKind::kFlockShared);
    // Stops here if the lock was not obtained, which would otherwise look like a failed lookup.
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
    // A record lock is no flock, so the file still counts as free here.
    EXPECT_EQ(FlockOnFile(info.st_dev, info.st_ino), FlockHeld::kNone);
  }
}

}  // namespace
}  // namespace logtally::platform
