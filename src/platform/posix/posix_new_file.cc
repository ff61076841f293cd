#include "platform/posix/posix_new_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/posix/posix_unkept_change.h"

namespace logtally::platform {

namespace {

constexpr char kPrefix[] = ".logtally.";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr size_t kSuffixLength = 6;
constexpr int kNameAttempts = 100;
constexpr char kSuffixCharacters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr mode_t kPermissionBits = 07777;

// A different value on every call, and in every process (a forked child
// starts a sequence of its own).
uint64_t NextRandom() {
  static uint64_t state = 0;
  static pid_t seededFor = 0;
  if (state == 0 || seededFor != getpid()) {
    seededFor = getpid();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    state = (uint64_t(now.tv_sec) << 30) ^ uint64_t(now.tv_nsec) ^
            (uint64_t(getpid()) << 40) ^ 0x9E3779B97F4A7C15ull;
  }
  state ^= state << 13;  // xorshift64
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

void FillSuffix(char* suffix) {
  uint64_t bits = NextRandom();
  constexpr uint64_t kChoices = sizeof kSuffixCharacters - 1;
  for (size_t i = 0; i < kSuffixLength; ++i) {
    suffix[i] = kSuffixCharacters[bits % kChoices];
    bits /= kChoices;
  }
}

// Writes "<directory of target>/.logtally." into `out`; returns its length,
// or 0 when it and the suffix do not fit.
size_t PathStem(const char* target, char* out, size_t capacity) {
  const char* slash = std::strrchr(target, '/');
  const size_t directoryLength =
      slash == nullptr ? 0 : size_t(slash - target) + 1;
  const size_t length = directoryLength + kPrefixLength;
  if (length + kSuffixLength >= capacity) return 0;
  std::memcpy(out, target, directoryLength);
  std::memcpy(out + directoryLength, kPrefix, kPrefixLength);
  out[length + kSuffixLength] = '\0';
  return length;
}

// True when `path` still names the file open as `fd`.
bool StillNamed(int fd, const char* path) {
  struct stat opened, named;
  return fstat(fd, &opened) == 0 && lstat(path, &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Gives the new file `fd` the permission bits of `earlier`, after its
// owner: changing that may clear the set-user-ID bits. A file system that
// keeps no modes (FAT) refuses the change but shows one mode for every
// file, or one of its own making. 0, or the errno.
int KeepMode(int fd, const struct stat& earlier) {
  const mode_t wanted = earlier.st_mode & kPermissionBits;
  if (fchmod(fd, wanted) == 0) return 0;
  const int error = errno;
  struct stat now;
  const bool same =
      fstat(fd, &now) == 0 && (now.st_mode & kPermissionBits) == wanted;
  return same || ChangeCannotBeKeptOn(fd, error) ? 0 : error;
}

}  // namespace

int MakeNewFileBeside(const char* target, mode_t mode, char* out,
                      size_t capacity) {
  const size_t stem = PathStem(target, out, capacity);
  if (stem == 0) {
    errno = ENAMETOOLONG;
    return -1;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    FillSuffix(out + stem);
    const int fd =
        open(out, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0 && errno != EEXIST) return -1;
    if (fd < 0) continue;
    // Another run's clean-up may take the file between the open and the
    // lock, while it is not yet marked alive; then another name is tried.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, out)) return fd;
    close(fd);
  }
  errno = EEXIST;
  return -1;
}

int LinkBeside(const char* existing, const char* beside, char* out,
               size_t capacity) {
  const size_t stem = PathStem(beside, out, capacity);
  if (stem == 0) return ENAMETOOLONG;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    FillSuffix(out + stem);
    if (link(existing, out) == 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

bool IsNameOfOurs(const char* entryName) {
  if (std::strncmp(entryName, kPrefix, kPrefixLength) != 0) return false;
  const char* suffix = entryName + kPrefixLength;
  if (std::strlen(suffix) != kSuffixLength) return false;
  for (size_t i = 0; i < kSuffixLength; ++i) {
    if (std::strchr(kSuffixCharacters, suffix[i]) == nullptr) return false;
  }
  return true;
}

bool DirectoryOf(const char* path, char* out, size_t capacity) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    if (capacity < 2) return false;
    std::memcpy(out, ".", 2);
    return true;
  }
  const size_t length = slash == path ? 1 : size_t(slash - path);
  if (length >= capacity) return false;
  std::memcpy(out, path, length);
  out[length] = '\0';
  return true;
}

int KeepOwnerAndMode(int fd, const struct stat& earlier) {
  if (fchown(fd, earlier.st_uid, earlier.st_gid) != 0) {
    if (ChangeCannotBeKeptOn(fd, errno)) return KeepMode(fd, earlier);
    if (errno != EPERM) return errno;
    if (fchown(fd, uid_t(-1), earlier.st_gid) != 0 && errno != EPERM) {
      return errno;
    }
  }
  return KeepMode(fd, earlier);
}

}  // namespace logtally::platform
