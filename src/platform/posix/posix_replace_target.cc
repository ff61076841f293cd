#include "platform/posix/posix_replace_target.h"

#include <stdlib.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace logtally::platform {

namespace {

bool CopyPath(const char* path, char* target, size_t capacity) {
  const size_t length = std::strlen(path);
  if (length >= capacity) return false;
  std::memcpy(target, path, length + 1);
  return true;
}

}  // namespace

ReplacementKind FindReplacementTarget(const char* path, char* target,
                                      size_t capacity) {
  struct stat info;
  if (stat(path, &info) != 0) {
    struct stat link;
    // A dangling link is written through, as a create always did.
    if (errno != ENOENT || lstat(path, &link) == 0) {
      return ReplacementKind::kInPlace;
    }
    return CopyPath(path, target, capacity) ? ReplacementKind::kNew
                                            : ReplacementKind::kInPlace;
  }
  if (!S_ISREG(info.st_mode)) return ReplacementKind::kInPlace;
  struct stat entry;
  if (lstat(path, &entry) == 0 && S_ISLNK(entry.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path, resolved) == nullptr) {
      return ReplacementKind::kInPlace;
    }
    return CopyPath(resolved, target, capacity) ? ReplacementKind::kExisting
                                                : ReplacementKind::kInPlace;
  }
  return CopyPath(path, target, capacity) ? ReplacementKind::kExisting
                                          : ReplacementKind::kInPlace;
}

}  // namespace logtally::platform
