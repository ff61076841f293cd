#include "platform/posix/posix_commit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/posix/errno_to_dos.h"
#include "platform/posix/posix_commit_lock.h"
#include "platform/posix/posix_names.h"
#include "platform/posix/posix_new_file.h"
#include "platform/posix/posix_replace.h"
#include "platform/posix/posix_signals.h"

namespace logtally::platform {

namespace {

DosCall Fail(uint16_t code) { return {false, code}; }

// fsync first: a crash after the rename must not find an empty file.
uint16_t SyncNewFile(const PendingReplacement& slot) {
  int result;
  do {
    const int fault = ReplaceStepFault(ReplaceStep::kSync);
    errno = fault;
    result = fault != 0 ? -1 : fsync(slot.syncFd);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : DosErrorFromErrno(errno);
}

// The commit locks of the directories that the pending files go to, taken
// in one order (device and inode) by every run, so two runs never wait for
// each other.
struct DirectoryLocks {
  int count = 0;
  struct Entry {
    dev_t device;
    ino_t inode;
    char directory[kPathCapacity];
    CommitLock lock;
  } entries[kPendingSlots];
};

DirectoryLocks locks;

bool Before(const DirectoryLocks::Entry& a, const DirectoryLocks::Entry& b) {
  return a.device != b.device ? a.device < b.device : a.inode < b.inode;
}

// Puts the few entries in lock order, by insertion.
void SortByDirectory() {
  for (int i = 1; i < locks.count; ++i) {
    for (int j = i; j > 0 && Before(locks.entries[j], locks.entries[j - 1]);
         --j) {
      std::swap(locks.entries[j], locks.entries[j - 1]);
    }
  }
}

// Adds the directory of `target` unless it is there already; the errno of
// a failure, or 0.
int AddDirectoryOf(const char* target) {
  DirectoryLocks::Entry& entry = locks.entries[locks.count];
  struct stat info;
  if (!DirectoryOf(target, entry.directory, sizeof entry.directory)) {
    return ENAMETOOLONG;
  }
  if (stat(entry.directory, &info) != 0) return errno;
  for (int i = 0; i < locks.count; ++i) {
    if (locks.entries[i].device == info.st_dev &&
        locks.entries[i].inode == info.st_ino) {
      return 0;
    }
  }
  entry.device = info.st_dev;
  entry.inode = info.st_ino;
  entry.lock = CommitLock{};
  ++locks.count;
  return 0;
}

void ReleaseLocks() {
  for (int i = 0; i < locks.count; ++i) {
    ReleaseCommitLock(&locks.entries[i].lock);
  }
  locks.count = 0;
}

// Takes the lock of every directory a pending file goes to and removes what
// killed runs left there. 0 or the errno.
int TakeLocks() {
  locks.count = 0;
  for (const PendingReplacement& slot : ThePendingReplacements()) {
    if (!slot.pending) continue;
    const int error = AddDirectoryOf(slot.target);
    if (error != 0) return error;
  }
  SortByDirectory();
  for (int i = 0; i < locks.count; ++i) {
    const int error =
        TakeCommitLock(locks.entries[i].directory, &locks.entries[i].lock);
    if (error != 0) {
      ReleaseLocks();
      return error;
    }
  }
  for (int i = 0; i < locks.count; ++i) {
    RemoveLeftovers(locks.entries[i].directory);
  }
  return 0;
}

// What PutAllInPlaceOrNone does with a slot here; each step gives 0 or the
// system's error.
struct PosixSteps {
  static int PutInPlace(PendingReplacement& slot);
  static int CopyInto(PendingReplacement& slot);
  static void Undo(PendingReplacement& slot, int error);
  static void Finish(PendingReplacement& slot);
};

// Gives `existing` another name beside `target` in `out`, or leaves `out`
// empty where the file system has no hard links. 0 or the errno.
int ExtraName(const char* existing, const char* target, char* out) {
  out[0] = '\0';
  int error = ReplaceStepFault(ReplaceStep::kBackup);
  if (error == 0) error = LinkBeside(existing, target, out, kPathCapacity);
  if (error == 0) return 0;
  out[0] = '\0';
  const bool noLinksHere = error == EPERM || error == EXDEV ||
                           error == ENOTSUP || error == EMLINK ||
                           error == ENOSYS;
  return noLinksHere ? 0 : error;
}

void DropExtraNames(PendingReplacement& slot) {
  if (slot.backupPath[0] != '\0') RemoveOwnFile(slot.backupPath);
  if (slot.sparePath[0] != '\0') RemoveOwnFile(slot.sparePath);
  slot.backupPath[0] = '\0';
  slot.sparePath[0] = '\0';
}

// Puts one new file in place, keeping names to undo it by. 0 or the errno.
int PosixSteps::PutInPlace(PendingReplacement& slot) {
  int error = 0;
  if (slot.hadEarlier)
    error = ExtraName(slot.target, slot.target, slot.backupPath);
  if (error == 0) error = ExtraName(slot.newPath, slot.target, slot.sparePath);
  if (error == 0) error = ReplaceStepFault(ReplaceStep::kRename);
  // The new file's flock goes before it takes the bulletin's name, where
  // others would read it as a lock on the bulletin.
  if (error == 0) flock(slot.syncFd, LOCK_UN);
  if (error == 0 && rename(slot.newPath, slot.target) != 0) error = errno;
  if (error != 0) {
    flock(slot.syncFd, LOCK_EX | LOCK_NB);
    DropExtraNames(slot);
  }
  return error;
}

// Writes the new file's bytes over the target's, which keeps the target's
// hard links, and syncs them. 0 or the errno.
int PosixSteps::CopyInto(PendingReplacement& slot) {
  const int fault = ReplaceStepFault(ReplaceStep::kRename);
  if (fault != 0) return fault;
  const int fd = open(slot.target, O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  char buffer[4096];
  off_t offset = 0;
  int error = 0;
  for (ssize_t got; error == 0 && (got = pread(slot.syncFd, buffer,
                                               sizeof buffer, offset)) != 0;) {
    if (got < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    for (ssize_t put = 0; error == 0 && put < got;) {
      const ssize_t wrote =
          pwrite(fd, buffer + put, size_t(got - put), offset + put);
      if (wrote < 0 && errno != EINTR) error = errno;
      if (wrote > 0) put += wrote;
    }
    offset += got;
  }
  if (error == 0 && ftruncate(fd, offset) != 0) error = errno;
  if (error == 0 && fsync(fd) != 0) error = errno;
  close(fd);
  return error;
}

// Puts the earlier file back under the target's name and the new file
// back under a name of its own, as before PutInPlace.
void PosixSteps::Undo(PendingReplacement& slot, int error) {
  if (slot.backupPath[0] != '\0') {
    rename(slot.backupPath, slot.target);
    slot.backupPath[0] = '\0';
  } else if (!slot.hadEarlier) {
    unlink(slot.target);
  }
  if (slot.sparePath[0] == '\0') {
    ThePendingReplacements().Lose(DosErrorFromErrno(error));
    return;
  }
  std::memcpy(slot.newPath, slot.sparePath, sizeof slot.newPath);
  slot.sparePath[0] = '\0';
  flock(slot.syncFd, LOCK_EX | LOCK_NB);
}

void PosixSteps::Finish(PendingReplacement& slot) {
  DropExtraNames(slot);
  if (slot.copyInto) RemoveOwnFile(slot.newPath);
  slot.pending = 0;
  close(slot.syncFd);
  slot.syncFd = -1;
}

// Renames every pending file over its target, or none. Called with the stop
// signals held.
uint16_t RenameAllOrNone() {
  PosixSteps steps;
  const int error = ThePendingReplacements().PutAllInPlaceOrNone(steps);
  return error == 0 ? 0 : DosErrorFromErrno(error);
}

// After the renames: the directories' new entries to disk too.
uint16_t SyncDirectories() {
  uint16_t failure = 0;
  for (int i = 0; i < locks.count; ++i) {
    int error = ReplaceStepFault(ReplaceStep::kSyncDirectory);
    if (error == 0) {
      const int fd =
          open(locks.entries[i].directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) continue;
      if (fsync(fd) != 0 && errno != EINVAL) error = errno;
      close(fd);
    }
    if (error != 0 && failure == 0) failure = DosErrorFromErrno(error);
  }
  return failure;
}

}  // namespace

DosCall CommitPendingReplacements() {
  if (ThePendingReplacements().Lost() != 0)
    return Fail(ThePendingReplacements().Lost());
  for (const PendingReplacement& slot : ThePendingReplacements()) {
    if (!slot.pending) continue;
    const uint16_t error = SyncNewFile(slot);
    if (error != 0) return Fail(error);
  }
  // From the lock to its release, so that a stop leaves no lock behind.
  StopSignalsHeld held;
  const int lockError = TakeLocks();
  if (lockError != 0) return Fail(DosErrorFromErrno(lockError));
  uint16_t error = RenameAllOrNone();
  if (error == 0) error = SyncDirectories();
  ReleaseLocks();
  return error == 0 ? DosCall{true, 0} : Fail(error);
}

}  // namespace logtally::platform
