// DOS-style file names: a backslash separates the parts of a path as "/"
// does, and letter case is not told apart, so a name that does not exist as
// written may still refer to an entry spelled otherwise. Two names are the
// same file when they lead to one, symbolic links followed as an open
// follows them.
#pragma once

#include <sys/stat.h>

#include <cstddef>

namespace logtally::platform {

// Room for a path and its NUL in the POSIX file services.
inline constexpr size_t kPathCapacity = 4096;

// Copies `name` into `out` (`capacity` bytes) with each backslash turned
// into "/" and, when no entry of that name exists as written, replaces each
// path component that does not exist by an entry of the same directory that
// differs from it only in ASCII letter case (the lowest in byte order when
// there are several). An exact spelling always wins, and the common case
// costs a single lstat. Components from the first one without any match on
// are kept as written, so a name about to be created uses an existing file
// spelled otherwise, and only a name that matches nothing is made as
// written. Returns false, and leaves `out` unspecified, when `name` does not
// fit in `capacity`.
bool ResolveCaseBlind(const char* name, char* out, size_t capacity);

// Copies the directory that holds `path` into `out` (kPathCapacity bytes):
// the text before its last "/", "/" for an entry of the root, "." for a
// name without a directory.
void ParentDirectory(const char* path, char* out);

// Puts `directory`, "/" and `leaf` in `out` (`capacity` bytes), cut to fit.
void JoinPath(const char* directory, const char* leaf, char* out,
              size_t capacity);

// Whether two entries are one file: the same device and inode.
bool SameEntry(const struct stat& a, const struct stat& b);
// Whether two paths lead to one existing file, links followed: 1 when both
// exist and are one entry, 0 when only one exists or they are two, -1 when
// neither exists (and the caller decides by where they would be).
int SameExistingEntry(const char* a, const char* b);

// Whether two paths name one place by their text: the same directory and
// last components that differ at most in ASCII letter case.
bool NamesOnePlace(const char* pathA, const char* pathB);

}  // namespace logtally::platform
