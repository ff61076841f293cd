// Helpers for the tests of the POSIX platform: a scoped temporary directory,
// whole-file reads and writes, a second process that holds a lock, and a
// function run in a child process.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "platform/platform.h"
#include "platform/posix/posix_system_calls.h"
#include "testing/second_process.h"

namespace logtally::platform {

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the scope.
class ScopedTempDir {
 public:
  ScopedTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "logtally-posix-XXXXXX")
            .string();
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
  }
  ~ScopedTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // The path of `name` inside the directory.
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

 private:
  std::string root_;
};

// The names in a directory, but "." and "..".
inline std::set<std::string> DirectoryEntries(const std::string& directory) {
  std::set<std::string> names;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(listing);
  return names;
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline void AppendToFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first 256 bytes that opening `path` through `platform` for reading
// gives, or `whenUnopened` when the open fails.
inline std::string ReadThroughPlatform(Platform& platform,
                                       const std::string& path,
                                       const std::string& whenUnopened) {
  const DosCall opened = platform.Open(path.c_str(), kShareDenyNone);
  if (!opened.ok) return whenUnopened;
  uint8_t buffer[256];
  const DosCall read = platform.Read(opened.value, buffer, sizeof buffer);
  platform.Close(opened.value);
  return std::string(reinterpret_cast<char*>(buffer), read.value);
}

// `size` bytes of every value, in a pattern that does not repeat every 128
// or 256 bytes.
inline std::string PatternBytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// Runs `body` in a forked child and returns its exit code (-1 when the
// child did not exit normally). The child ends with _exit, so nothing of
// the test framework runs twice.
inline int RunInChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The ways in which other programs mark a file as in use.
enum class LockKind {
  kRecordRead,
  kRecordWrite,
  kOfdRead,
  kOfdWrite,
  kFlockShared,
  kFlockExclusive,
};

inline const char* LockKindName(LockKind kind) {
  switch (kind) {
    case LockKind::kRecordRead:
      return "record read lock";
    case LockKind::kRecordWrite:
      return "record write lock";
    case LockKind::kOfdRead:
      return "OFD read lock";
    case LockKind::kOfdWrite:
      return "OFD write lock";
    case LockKind::kFlockShared:
      return "flock LOCK_SH";
    case LockKind::kFlockExclusive:
      return "flock LOCK_EX";
  }
  return "?";
}

// Whether another process's lock of `kind` is seen on this build. Linux
// keeps flock locks apart from record locks, and they are seen only in the
// kernel's flock table, which a build without it (as on other systems,
// where the two are one kind of lock) does not read: that build on Linux
// cannot see them.
inline bool SeenHere(LockKind kind) {
  const bool flock =
      kind == LockKind::kFlockShared || kind == LockKind::kFlockExclusive;
  return !flock || SystemKeepsFlockTable();
}
// `kind`, or where it is not seen here the record lock of the same strength.
inline LockKind SeenHereOr(LockKind kind) {
  if (SeenHere(kind)) return kind;
  return kind == LockKind::kFlockShared ? LockKind::kRecordRead
                                        : LockKind::kRecordWrite;
}
inline constexpr char kNoFlockTable[] =
    "this build reads no flock table: flock locks are unseen on Linux";

// A second process that opens a file, takes a lock on it and holds it until
// Release (or the end of the scope). The constructor returns once the lock
// is held, or once the child has failed to take it (Holding() false).
class LockHolder {
 public:
  LockHolder(const std::string& path, LockKind kind, off_t start = 0,
             off_t length = 0)
      : process_([&](const ChildSide& child) {
          if (child.SignalReady(TakeLock(path, kind, start, length))) {
            child.WaitForRelease();
          }
          return 0;
        }),
        holding_(process_.WaitUntilReady()) {}

  bool Holding() const { return holding_; }

  // Lets the child drop the lock and waits until it has ended.
  void Release() {
    process_.Release();
    holding_ = false;
  }

 private:
  static bool TakeLock(const std::string& path, LockKind kind, off_t start,
                       off_t length) {
    const int fd = open(path.c_str(), O_RDWR);
    if (fd < 0) return false;
    switch (kind) {
      case LockKind::kFlockShared:
        return flock(fd, LOCK_SH | LOCK_NB) == 0;
      case LockKind::kFlockExclusive:
        return flock(fd, LOCK_EX | LOCK_NB) == 0;
      default:
        break;
    }
    const bool ofd = kind == LockKind::kOfdRead || kind == LockKind::kOfdWrite;
    const bool readLock =
        kind == LockKind::kRecordRead || kind == LockKind::kOfdRead;
    struct flock lock {};
    lock.l_type = readLock ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return fcntl(fd, ofd ? F_OFD_SETLK : F_SETLK, &lock) == 0;
  }

  SecondProcess process_;
  bool holding_ = false;
};

}  // namespace logtally::platform
