#include "platform/posix/posix_replace_check.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/errno_to_dos.h"
#include "platform/posix/posix_names.h"
#include "platform/posix/posix_new_file.h"
#include "platform/posix/posix_open.h"

namespace logtally::platform {

namespace {

constexpr DosCall kReplaceable{true, 0};

DosCall Fail(uint16_t code) { return {false, code}; }

// What a run's open of `path` would meet after `error`, noted as it notes it.
DosCall WouldFail(const char* path, int error) {
  return Fail(NoteOpenWouldFail(path, error));
}

// A sticky directory lets only the file's owner, its own owner or root
// replace the file.
bool StickyDirectoryRefuses(const char* directory, const struct stat& earlier) {
  struct stat info;
  const uid_t self = geteuid();
  return stat(directory, &info) == 0 && (info.st_mode & S_ISVTX) != 0 &&
         self != 0 && earlier.st_uid != self && info.st_uid != self;
}

// The commit lock of the directory, where one is left, must open for this
// user as the commit opens it (for reading at least, never by a link). A
// commit that cannot take it fails as one that meets another's hold does,
// and is retried: no reason is noted.
DosCall CheckCommitLock(const char* directory) {
  char lock[kPathCapacity];
  const int length =
      std::snprintf(lock, sizeof lock, "%s/.logtally.lock", directory);
  if (length < 0 || size_t(length) >= sizeof lock) {
    return Fail(DosErrorFromErrno(ENAMETOOLONG));
  }
  struct stat info;
  if (lstat(lock, &info) != 0) return kReplaceable;
  if (S_ISLNK(info.st_mode)) return Fail(DosErrorFromErrno(ELOOP));
  if (faccessat(AT_FDCWD, lock, R_OK, AT_EACCESS) != 0) {
    return Fail(DosErrorFromErrno(errno));
  }
  return kReplaceable;
}

// Room for `bytes` more in the directory's file system, in its blocks; a
// file system that tells no sizes is taken to have room.
DosCall CheckRoom(const char* directory, uint32_t bytes) {
  struct statvfs disk;
  if (bytes == 0 || statvfs(directory, &disk) != 0 || disk.f_blocks == 0) {
    return kReplaceable;
  }
  const unsigned long long block = disk.f_frsize != 0 ? disk.f_frsize : 1;
  const unsigned long long free = geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
  const unsigned long long needed = (bytes + block - 1) / block;
  return needed <= free ? kReplaceable : Fail(kDosDiskFull);
}

// The earlier file `target`, regular, in `directory`: a run opens it for
// writing first. Another process's lock there is not looked for: the run
// waits for it, and a check never meets it.
DosCall CheckEarlier(const char* target, const char* directory,
                     const struct stat& earlier) {
  if (faccessat(AT_FDCWD, target, W_OK, AT_EACCESS) != 0) {
    return WouldFail(target, errno);
  }
  if (StickyDirectoryRefuses(directory, earlier)) {
    return Fail(kDosAccessDenied);
  }
  return kReplaceable;
}

}  // namespace

DosCall CheckReplacementOf(const char* name, uint32_t bytes) {
  char path[kPathCapacity];
  if (!ResolveCaseBlind(name, path, sizeof path)) {
    return Fail(DosErrorFromErrno(ENAMETOOLONG));
  }
  struct stat earlier;
  const bool exists = stat(path, &earlier) == 0;
  if (!exists && errno != ENOENT) return WouldFail(path, errno);
  if (exists && (S_ISCHR(earlier.st_mode) || S_ISFIFO(earlier.st_mode))) {
    return kReplaceable;  // written in place
  }
  if (exists && !S_ISREG(earlier.st_mode)) return Fail(kDosAccessDenied);
  char target[kPathCapacity];
  if (!exists || realpath(path, target) == nullptr) {
    std::memcpy(target, path, std::strlen(path) + 1);
  }
  char directory[kPathCapacity];
  if (!DirectoryOf(target, directory, sizeof directory)) {
    return Fail(DosErrorFromErrno(ENAMETOOLONG));
  }
  if (exists) {
    const DosCall file = CheckEarlier(target, directory, earlier);
    if (!file.ok) return file;
  }
  // A directory that takes no new files has an existing bulletin written
  // in place; a new one cannot be made there.
  if (faccessat(AT_FDCWD, directory, W_OK | X_OK, AT_EACCESS) != 0) {
    return exists ? kReplaceable : WouldFail(target, errno);
  }
  const DosCall lock = CheckCommitLock(directory);
  if (!lock.ok) return lock;
  return CheckRoom(directory, bytes);
}

}  // namespace logtally::platform
