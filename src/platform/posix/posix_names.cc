/*
 * Turns a DOS-style name into the spelling of an entry on disk and tells whether two paths mean
 * one file. ResolveCaseBlind walks its output buffer from left to right and corrects each
 * component in place, so a lookup happens in a directory whose spelling is already settled. For
 * comparisons SameExistingEntry asks the file system; where neither directory exists,
 * SameDirectory falls back to their text.
 */
#include "platform/posix/posix_names.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <initializer_list>

namespace logtally::platform {

namespace {

// A symbolic link counts as an entry even when its target is missing, because lstat does not
// follow it.
bool EntryExists(const char* path) {
  struct stat info;
  return lstat(path, &info) == 0;
}

// Replaces path[start, end) by the lowest entry of the directory
// path[0, start) that equals it but for letter case. False when none does.
bool MatchInDirectory(char* path, size_t start, size_t end) {
  const size_t length = end - start;
  const char saved = path[start];
  // Ends the path before the component so that opendir gets the directory alone: for
  // "Logs/caller.txt" with start 5 it opens "Logs/". The saved character goes back before names
  // are compared.
  path[start] = '\0';
  DIR* directory = opendir(start == 0 ? "." : path);
  path[start] = saved;
  if (directory == nullptr) return false;

  char best[256];
  bool found = false;
  while (const dirent* entry = readdir(directory)) {
    const char* candidate = entry->d_name;
    // Equal length lets the match overwrite the component without moving what follows it.
    if (std::strlen(candidate) != length || length >= sizeof best) continue;
    if (strncasecmp(candidate, path + start, length) != 0) continue;
    // readdir promises no order, so the lowest name is kept: for "both", "BOTH" beats "Both"
    // because O sorts before o.
    if (found && std::memcmp(candidate, best, length) >= 0) continue;
    std::memcpy(best, candidate, length);
    found = true;
  }
  closedir(directory);
  if (found) std::memcpy(path + start, best, length);
  return found;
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
  const int existing = SameExistingEntry(a, b);
  // A directory that exists is never the same as one that does not; text decides only when both
  // are missing.
  if (existing >= 0) return existing == 1;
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

bool SameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int SameExistingEntry(const char* a, const char* b) {
  struct stat infoA;
  struct stat infoB;
  const bool aExists = stat(a, &infoA) == 0;
  const bool bExists = stat(b, &infoB) == 0;
  if (!aExists && !bExists) return -1;
  return aExists && bExists && SameEntry(infoA, infoB) ? 1 : 0;
}

bool ResolveCaseBlind(const char* name, char* out, size_t capacity) {
  const size_t length = std::strlen(name);
  if (length >= capacity) return false;
  for (size_t i = 0; i <= length; ++i) out[i] = name[i] == '\\' ? '/' : name[i];
  if (EntryExists(out)) return true;

  size_t start = 0;
  while (true) {
    while (start < length && out[start] == '/') ++start;
    if (start == length) return true;
    size_t end = start;
    while (end < length && out[end] != '/') ++end;

    const char saved = out[end];
    out[end] = '\0';
    // The exact spelling is tried first, and the NUL at end keeps later components out of that
    // lstat. Without a match the rest stays as written, which still counts as success.
    const bool usable = EntryExists(out) || MatchInDirectory(out, start, end);
    out[end] = saved;
    if (!usable) return true;
    start = end;
  }
}

void ParentDirectory(const char* path, char* out) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    std::memcpy(out, ".", 2);
    return;
  }
  const size_t length = slash == path ? 1 : size_t(slash - path);
  std::memcpy(out, path, length);
  out[length] = '\0';
}

void JoinPath(const char* directory, const char* leaf, char* out,
              size_t capacity) {
  if (capacity == 0) return;
  size_t length = 0;
  for (const char* part : {directory, "/", leaf}) {
    const size_t size = std::strlen(part);
    // length never exceeds capacity - 1, so the subtraction cannot wrap. With capacity 8, "Logs"
    // and "a.txt" give "Logs/a." and the NUL.
    const size_t kept =
        size < capacity - 1 - length ? size : capacity - 1 - length;
    std::memcpy(out + length, part, kept);
    length += kept;
  }
  out[length] = '\0';
}

bool NamesOnePlace(const char* pathA, const char* pathB) {
  // SamePlace splits the paths where they lie: copies of them.
  char placeA[kPathCapacity];
  char placeB[kPathCapacity];
  const size_t lengthA = std::strlen(pathA);
  const size_t lengthB = std::strlen(pathB);
  if (lengthA >= sizeof placeA || lengthB >= sizeof placeB) return false;
  std::memcpy(placeA, pathA, lengthA + 1);
  std::memcpy(placeB, pathB, lengthB + 1);
  return SamePlace(placeA, placeB);
}

}  // namespace logtally::platform
