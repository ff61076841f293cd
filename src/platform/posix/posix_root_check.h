// Run as root in a directory that other users may change, a name can be
// made to lead anywhere (a link to a root-only file, to a device). The
// check of one directory on the way to a file: owned by root, and writable
// by no other user or group, whether through its mode bits or through its
// POSIX access control list.
#pragma once

#include <sys/stat.h>

#include <cstddef>

namespace logtally::platform {

// Why a directory is unsafe for root, for the refusal's report.
struct RootRefusal {
  char directory[256] = {};  // its path, cut to fit
  char owner[64] = {};       // its owner's name, or number
  char why[128] = {};        // "owned by uid 4242", "an ACL lets ..."
};

// True when the directory open as `fd`, whose status is `info` and whose
// path is `path`, may be changed by a user other than root: it is not
// root's, or its group (other than root's), all users or an entry of its
// access control list may write it. A sticky directory that all may write
// is unsafe too. Fills `*refusal` when it is unsafe and `refusal` is not
// null.
bool DirectoryUnsafeForRoot(int fd, const struct stat& info, const char* path,
                            RootRefusal* refusal);

// Copies `from` into `to`, cut to `capacity` - 1 bytes, zero-terminated.
void CopyCut(const char* from, char* to, size_t capacity);

}  // namespace logtally::platform
