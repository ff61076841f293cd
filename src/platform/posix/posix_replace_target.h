// Where the new file of a replacement goes: beside the file that a name
// resolves to, following symbolic links (a dangling one too), or nowhere
// when the name is to be written in place or refused.
#pragma once

#include <sys/stat.h>

#include <cstddef>

namespace logtally::platform {

enum class ReplacementKind {
  kInPlace,   // a character device or a FIFO: `target` is that entry
  kRefused,   // a directory, a block device, a socket
  kExisting,  // a regular file, or a link to one: `target` is that file
  kNew,       // nothing of that name, or a link to nothing: `target` is
              // the name that a new file takes
  kFailed,    // the name cannot be looked up: errno says why
};

// Sorts out the resolved `path` (posix_names.h) and puts the file to be
// replaced in `target` (`capacity` bytes).
ReplacementKind FindReplacementTarget(const char* path, char* target,
                                      size_t capacity);

}  // namespace logtally::platform
