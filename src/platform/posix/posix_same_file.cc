#include "platform/posix/posix_same_file.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/posix/posix_names.h"

namespace logtally::platform {

namespace {

bool SameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Splits `path` in place into its directory ("." when it has none) and its
// last component.
void Split(char* path, const char** directory, const char** last) {
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    *directory = ".";
    *last = path;
    return;
  }
  *last = slash + 1;
  if (slash == path) {
    *directory = "/";
    return;
  }
  *slash = '\0';
  *directory = path;
}

bool SameDirectory(const char* a, const char* b) {
  struct stat infoA;
  struct stat infoB;
  const bool aExists = stat(a, &infoA) == 0;
  const bool bExists = stat(b, &infoB) == 0;
  if (aExists || bExists) return aExists && bExists && SameEntry(infoA, infoB);
  return strcasecmp(a, b) == 0;
}

// Neither path exists: the same place when the directories are one and the
// last components match but for letter case.
bool SamePlace(char* a, char* b) {
  const char* directoryA;
  const char* directoryB;
  const char* lastA;
  const char* lastB;
  Split(a, &directoryA, &lastA);
  Split(b, &directoryB, &lastB);
  return strcasecmp(lastA, lastB) == 0 && SameDirectory(directoryA, directoryB);
}

}  // namespace

bool NamesOneFile(const char* a, const char* b) {
  char pathA[kPathCapacity];
  char pathB[kPathCapacity];
  if (!ResolveCaseBlind(a, pathA, sizeof pathA) ||
      !ResolveCaseBlind(b, pathB, sizeof pathB)) {
    return false;
  }
  struct stat infoA;
  struct stat infoB;
  const bool aExists = stat(pathA, &infoA) == 0;
  const bool bExists = stat(pathB, &infoB) == 0;
  if (aExists || bExists) return aExists && bExists && SameEntry(infoA, infoB);
  return SamePlace(pathA, pathB);
}

}  // namespace logtally::platform
