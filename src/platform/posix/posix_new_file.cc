#include "platform/posix/posix_new_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/posix/posix_system_calls.h"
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

constexpr char kBackupSuffix[] = ".earlier";

// Writes ".logtally.<six>" and, for a backup, its suffix into `leaf`.
void FillName(char* leaf, ExtraNameKind kind) {
  std::memcpy(leaf, kPrefix, kPrefixLength);
  FillSuffix(leaf + kPrefixLength);
  char* end = leaf + kPrefixLength + kSuffixLength;
  if (kind == ExtraNameKind::kBackup) {
    std::memcpy(end, kBackupSuffix, sizeof kBackupSuffix);
  } else {
    *end = '\0';
  }
}

// True when `leaf` in `directory` still names the file open as `fd`.
bool StillNamed(int fd, int directory, const char* leaf) {
  struct stat opened, named;
  return fstat(fd, &opened) == 0 &&
         fstatat(directory, leaf, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool SuffixIsOurs(const char* suffix) {
  for (size_t i = 0; i < kSuffixLength; ++i) {
    if (suffix[i] == '\0' ||
        std::strchr(kSuffixCharacters, suffix[i]) == nullptr) {
      return false;
    }
  }
  return true;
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

int MakeNewFileIn(int directory, mode_t mode, char* leaf) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    FillName(leaf, ExtraNameKind::kSpare);
    const int fd = openat(
        directory, leaf,
        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0 && errno != EEXIST) return -1;
    if (fd < 0) continue;
    // Another run's clean-up may take the file between the open and the
    // lock, while it is not yet marked alive; then another name is tried.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, directory, leaf)) {
      return fd;
    }
    close(fd);
  }
  errno = EEXIST;
  return -1;
}

int LinkIn(int directory, const char* existing, ExtraNameKind kind,
           char* leaf) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    FillName(leaf, kind);
    if (linkat(directory, existing, directory, leaf, 0) == 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int RenameIn(int directory, const char* existing, char* leaf) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    FillName(leaf, ExtraNameKind::kSpare);
    const int error = RenameWithoutReplacing(directory, existing, leaf);
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

OwnName OwnNameKind(const char* entryName) {
  if (std::strncmp(entryName, kPrefix, kPrefixLength) != 0) {
    return OwnName::kNone;
  }
  const char* suffix = entryName + kPrefixLength;
  if (!SuffixIsOurs(suffix)) return OwnName::kNone;
  const char* rest = suffix + kSuffixLength;
  if (*rest == '\0') return OwnName::kNewOrSpare;
  if (std::strcmp(rest, kBackupSuffix) == 0) return OwnName::kBackup;
  return OwnName::kNone;
}

bool IsReservedName(std::string_view entryName) {
  // In any letter case: a name is matched to an entry spelled otherwise.
  return entryName.size() >= kPrefixLength &&
         strncasecmp(entryName.data(), kPrefix, kPrefixLength) == 0;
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
