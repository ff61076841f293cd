// Owner and mode changes that a file system cannot keep. FAT and exFAT
// disks, and shares without Unix extensions, give every file one owner and
// mode of the mount's: a change there fails (ENOSYS, EOPNOTSUPP, or EPERM
// even for the file's owner), and the new file already looks as the earlier
// one did. Such a failure is no failure of the replacement.
#pragma once

#include <cstdint>

namespace logtally::platform {

// True when a change that failed with `error` on a file system of type
// `fileSystemType` (statfs's f_type) is one it cannot keep.
bool ChangeCannotBeKept(int error, uint32_t fileSystemType);

// The same for the file open as `fd`, whose file system is asked for its
// type; errno is kept.
bool ChangeCannotBeKeptOn(int fd, int error);

}  // namespace logtally::platform
