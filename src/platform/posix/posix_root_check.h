// Run as root in a directory that other users may write, a name can be
// made to lead anywhere (a link to a root-only file, to a device). The
// check that finds such a directory before anything is opened there.
#pragma once

#include <cstddef>

namespace logtally::platform {

// See Platform::UnsafeForRoot.
bool UnsafeDirectoryForRoot(const char* name, char* directory,
                            size_t directoryCapacity, char* owner,
                            size_t ownerCapacity);

}  // namespace logtally::platform
