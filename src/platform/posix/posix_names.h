// Case-blind file names: DOS does not tell letter case apart, so a name that
// does not exist as written may still refer to an entry spelled otherwise.
#pragma once

#include <cstddef>

namespace logtally::platform {

// Room for a path and its NUL in the POSIX file services.
inline constexpr size_t kPathCapacity = 4096;

// Copies `name` into `out` (`capacity` bytes) and, when no entry of that name
// exists as written, replaces each path component that does not exist by an
// entry of the same directory that differs from it only in ASCII letter case
// (the lowest in byte order when there are several). An exact spelling always
// wins, and the common case costs a single lstat. With `keepLast` the last
// component stays as written (a name about to be created). Components from
// the first one without any match on are kept as written. Returns false, and
// leaves `out` unspecified, when `name` does not fit in `capacity`.
bool ResolveCaseBlind(const char* name, bool keepLast, char* out,
                      size_t capacity);

}  // namespace logtally::platform
