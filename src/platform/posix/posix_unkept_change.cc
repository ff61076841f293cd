#include "platform/posix/posix_unkept_change.h"

#include <cerrno>
#include <cstdint>

#include "platform/posix/posix_system_calls.h"

namespace logtally::platform {

namespace {

// The file systems that keep no owners or modes of their files (the magic
// numbers of statfs(2)).
constexpr uint32_t kWithoutOwners[] = {
    0x4d44,      // MSDOS_SUPER_MAGIC: FAT, vfat
    0x2011BAB0,  // EXFAT_SUPER_MAGIC
    0x517B,      // SMB_SUPER_MAGIC
    0xFF534D42,  // CIFS_SUPER_MAGIC
    0xFE534D42,  // SMB2_SUPER_MAGIC
};

}  // namespace

bool ChangeCannotBeKept(int error, uint32_t fileSystemType) {
  // ENOTSUP is EOPNOTSUPP on Linux.
  if (error == ENOSYS || error == EOPNOTSUPP) return true;
  if (error != EPERM) return false;
  for (const uint32_t type : kWithoutOwners) {
    if (type == fileSystemType) return true;
  }
  return false;
}

bool ChangeCannotBeKeptOn(int fd, int error) {
  return ChangeCannotBeKept(error, FileSystemTypeOf(fd));
}

}  // namespace logtally::platform
