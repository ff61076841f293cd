/*
 * For a process whose effective user id is 0, looks for a directory that another user may write
 * along the chain of symbolic links a name leads through. The name is first resolved to a path.
 * Each pass then tests the directory holding the current path and, finding nothing, reads the path
 * as a link and goes on to its target. The first hit is reported by path and owner.
 */
#include "platform/posix/posix_root_check.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/posix/posix_names.h"
#include "platform/posix/posix_new_file.h"

namespace logtally::platform {

namespace {

constexpr int kMostLinks = 40;

// An owner or group write bit counts only when its id isn't 0: root:root with 0755 gives false,
// group 50 with 0775 true. Mode 1777 gives true too, as the sticky bit isn't looked at.
bool WritableByOthers(const struct stat& info) {
  return (info.st_uid != 0 && (info.st_mode & S_IWUSR) != 0) ||
         (info.st_gid != 0 && (info.st_mode & S_IWGRP) != 0) ||
         (info.st_mode & S_IWOTH) != 0;
}

void CopyCut(const char* from, char* to, size_t capacity) {
  if (capacity == 0) return;
  const size_t length = strnlen(from, capacity - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

void OwnerName(uid_t uid, char* out, size_t capacity) {
  const passwd* entry = getpwuid(uid);
  if (entry != nullptr) {
    CopyCut(entry->pw_name, out, capacity);
  } else {
    std::snprintf(out, capacity, "%u", unsigned(uid));
  }
}

// The path of the link target `content` read from the link `link`.
bool LinkTarget(const char* link, const char* content, char* out,
                size_t capacity) {
  if (content[0] == '/') {
    CopyCut(content, out, capacity);
    return true;
  }
  const char* slash = std::strrchr(link, '/');
  const size_t keep = slash == nullptr ? 0 : size_t(slash - link) + 1;
  // Equality fails too, for the terminating zero: "/var/log/a" with content "b/c" keeps 9 bytes,
  // adds 3 and needs a capacity of 13.
  if (keep + std::strlen(content) >= capacity) return false;
  std::memmove(out, link, keep);
  std::memcpy(out + keep, content, std::strlen(content) + 1);
  return true;
}

}  // namespace

bool UnsafeDirectoryForRoot(const char* name, char* directory,
                            size_t directoryCapacity, char* owner,
                            size_t ownerCapacity) {
  if (geteuid() != 0) return false;
  char current[kPathCapacity];
  if (!ResolveCaseBlind(name, current, sizeof current)) return false;
  // Tests the first path and up to 40 targets, so a ring of links ends.
  for (int link = 0; link <= kMostLinks; ++link) {
    char parent[kPathCapacity];
    struct stat info;
    if (DirectoryOf(current, parent, sizeof parent) &&
        stat(parent, &info) == 0 && WritableByOthers(info)) {
      char real[PATH_MAX];
      CopyCut(realpath(parent, real) != nullptr ? real : parent, directory,
              directoryCapacity);
      OwnerName(info.st_uid, owner, ownerCapacity);
      return true;
    }
    char content[PATH_MAX];
    const ssize_t length = readlink(current, content, sizeof content - 1);
    // Also the normal end of the chain: readlink fails on anything that isn't a link.
    if (length < 0) return false;
    // readlink writes no terminator; the size passed above left room for it.
    content[length] = '\0';
    char next[kPathCapacity];
    if (!LinkTarget(current, content, next, sizeof next)) return false;
    std::memcpy(current, next, sizeof current);
  }
  return false;
}

}  // namespace logtally::platform
