#include "platform/posix/posix_new_file.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace logtally::platform {

namespace {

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

// Writes "<directory>.<name>." into `out`; returns its length, or 0 when
// it and the suffix do not fit.
size_t PathStem(const char* target, char* out, size_t capacity) {
  const char* slash = std::strrchr(target, '/');
  const size_t directoryLength =
      slash == nullptr ? 0 : size_t(slash - target) + 1;
  const char* name = target + directoryLength;
  const size_t nameLength = std::strlen(name);
  const size_t length = directoryLength + 1 + nameLength + 1;
  if (length + kSuffixLength >= capacity) return 0;
  std::memcpy(out, target, directoryLength);
  out[directoryLength] = '.';
  std::memcpy(out + directoryLength + 1, name, nameLength);
  out[length - 1] = '.';
  return length;
}

}  // namespace

int MakeNewFileBeside(const char* target, mode_t mode, char* out,
                      size_t capacity) {
  const size_t stem = PathStem(target, out, capacity);
  if (stem == 0) {
    errno = ENAMETOOLONG;
    return -1;
  }
  out[stem + kSuffixLength] = '\0';
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    FillSuffix(out + stem);
    const int fd =
        open(out, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // errno is EEXIST
}

void KeepOwnerAndMode(int fd, const struct stat& earlier) {
  if (fchown(fd, earlier.st_uid, earlier.st_gid) != 0) {
    (void)!fchown(fd, uid_t(-1), earlier.st_gid);
  }
  // After the owner: changing it may clear the set-user-ID bits.
  fchmod(fd, earlier.st_mode & kPermissionBits);
}

}  // namespace logtally::platform
