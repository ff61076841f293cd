// Where the new file of a replacement goes: beside the file that a name
// resolves to, following symbolic links, or nowhere when the name is to be
// written in place.
#pragma once

#include <sys/stat.h>

#include <cstddef>

namespace logtally::platform {

enum class ReplacementKind {
  kInPlace,   // no regular file, a dangling link, or a name not usable here
  kExisting,  // a regular file, or a link to one: `target` is that file
  kNew,       // nothing of that name: `target` is the name itself
};

// Sorts out the resolved `path` (posix_names.h) and puts the file to be
// replaced in `target` (`capacity` bytes).
ReplacementKind FindReplacementTarget(const char* path, char* target,
                                      size_t capacity);

}  // namespace logtally::platform
