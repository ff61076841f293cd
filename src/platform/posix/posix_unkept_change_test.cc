// Which failed owner and mode changes a file system cannot keep.
#include "platform/posix/posix_unkept_change.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace logtally::platform {
namespace {

constexpr uint32_t kExt4 = 0xEF53;
constexpr uint32_t kFat = 0x4d44;
constexpr uint32_t kExfat = 0x2011BAB0;
constexpr uint32_t kCifs = 0xFF534D42;
constexpr uint32_t kFuse = 0x65735546;

TEST(UnkeptChangeTest, OnlyWhatTheFileSystemCannotKeepIsLetPass) {
  const struct {
    int error;
    uint32_t fileSystem;
    bool letPass;
  } cases[] = {
      {ENOSYS, kFuse, true},      // fusefat
      {ENOSYS, kExt4, true},      // no such call at all
      {EOPNOTSUPP, kFuse, true},  // a FUSE file system without owners
      {EPERM, kFat, true},        // vfat refuses another owner or mode
      {EPERM, kExfat, true},
      {EPERM, kCifs, true},   // a share without Unix extensions
      {EPERM, kExt4, false},  // ext4 keeps owners: a real refusal
      {EPERM, kFuse, false},  // a FUSE file system may keep them
      {EIO, kFat, false},     // the disk failed
      {EROFS, kFat, false},
      {EACCES, kCifs, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChangeCannotBeKept(c.error, c.fileSystem), c.letPass)
        << "errno " << c.error << " on " << std::hex << c.fileSystem;
  }
}

}  // namespace
}  // namespace logtally::platform
