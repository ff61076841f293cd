#include "platform/posix/posix_replace_target.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace logtally::platform {

namespace {

constexpr int kMostLinks = 40;  // as the kernel follows at most

bool CopyPath(const char* path, char* target, size_t capacity) {
  const size_t length = std::strlen(path);
  if (length >= capacity) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(target, path, length + 1);
  return true;
}

// Follows the dangling link `path` to the name that a file made through it
// would get, into `target`. False with errno set when it cannot.
bool FollowDanglingLink(const char* path, char* target, size_t capacity) {
  char current[PATH_MAX];
  if (!CopyPath(path, current, sizeof current)) return false;
  for (int link = 0; link < kMostLinks; ++link) {
    char content[PATH_MAX];
    const ssize_t length = readlink(current, content, sizeof content - 1);
    // Not a link (EINVAL) or nothing there (ENOENT): the name at the end.
    if (length < 0) {
      const bool end = errno == EINVAL || errno == ENOENT;
      return end && CopyPath(current, target, capacity);
    }
    content[length] = '\0';
    if (content[0] == '/') {
      std::memcpy(current, content, size_t(length) + 1);
    } else {
      char* slash = std::strrchr(current, '/');
      const size_t keep = slash == nullptr ? 0 : size_t(slash - current) + 1;
      if (keep + size_t(length) >= sizeof current) {
        errno = ENAMETOOLONG;
        return false;
      }
      std::memcpy(current + keep, content, size_t(length) + 1);
    }
  }
  errno = ELOOP;
  return false;
}

ReplacementKind Classified(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return ReplacementKind::kExisting;
  if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
    return ReplacementKind::kInPlace;
  }
  return ReplacementKind::kRefused;
}

}  // namespace

ReplacementKind FindReplacementTarget(const char* path, char* target,
                                      size_t capacity) {
  struct stat info;
  if (stat(path, &info) != 0) {
    struct stat link;
    if (errno != ENOENT) return ReplacementKind::kFailed;
    const bool dangling = lstat(path, &link) == 0;
    const bool found = dangling ? FollowDanglingLink(path, target, capacity)
                                : CopyPath(path, target, capacity);
    return found ? ReplacementKind::kNew : ReplacementKind::kFailed;
  }
  const ReplacementKind kind = Classified(info);
  if (kind == ReplacementKind::kRefused) return kind;
  // A device or FIFO is opened by its own name: /dev/stdout may lead to a
  // pipe that has no path.
  if (kind == ReplacementKind::kInPlace) {
    return CopyPath(path, target, capacity) ? kind : ReplacementKind::kFailed;
  }
  char resolved[PATH_MAX];
  if (realpath(path, resolved) == nullptr) return ReplacementKind::kFailed;
  return CopyPath(resolved, target, capacity) ? kind : ReplacementKind::kFailed;
}

}  // namespace logtally::platform
