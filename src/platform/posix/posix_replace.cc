#include "platform/posix/posix_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/cleanup_failures.h"
#include "platform/pending_replacements.h"
#include "platform/posix/errno_to_dos.h"
#include "platform/posix/posix_commit_lock.h"
#include "platform/posix/posix_handles.h"
#include "platform/posix/posix_locks.h"
#include "platform/posix/posix_names.h"
#include "platform/posix/posix_new_file.h"
#include "platform/posix/posix_open.h"
#include "platform/posix/posix_replace_steps.h"
#include "platform/posix/posix_replace_target.h"
#include "platform/posix/posix_signal_hold.h"

namespace logtally::platform {

namespace {

constexpr mode_t kNewFileMode = 0666;      // less the umask
constexpr mode_t kPrivateFileMode = 0600;  // until the earlier mode is set

struct PendingReplacement {
  volatile sig_atomic_t pending;  // newPath names a file of ours
  bool hadEarlier;                // target existed when newPath was made
  bool copyInto;                  // the target has other hard links
  int syncFd;                     // the new file, kept open for fsync
  char newPath[kPathCapacity];
  char target[kPathCapacity];
  // While a commit runs: another name of the earlier file and of the new
  // one, so that the commit can be undone; empty where links fail.
  char backupPath[kPathCapacity];
  char sparePath[kPathCapacity];
};

PendingReplacements<PendingReplacement, StopSignalsHeld> replacements;

DosCall Fail(uint16_t code) { return {false, code}; }

// True when the directory of `target` would refuse to rename over it: a
// sticky directory lets only the file's owner, the directory's owner or
// root replace the file.
bool StickyDirectoryRefuses(const char* target, const struct stat& earlier) {
  char directory[kPathCapacity];
  struct stat info;
  if (!DirectoryOf(target, directory, sizeof directory) ||
      stat(directory, &info) != 0) {
    return false;
  }
  const uid_t self = geteuid();
  return (info.st_mode & S_ISVTX) != 0 && self != 0 && earlier.st_uid != self &&
         info.st_uid != self;
}

// Opens the earlier file for writing, without waiting and without emptying
// it, as a create would. 0 with the earlier file's state in `*earlier` when
// it may be replaced; a DOS error code when not; -1 when it is to be
// written in place after all (it is no regular file now, or cannot be
// opened here and the create reports why).
int CheckEarlier(const char* target, struct stat* earlier) {
  const int fd = open(target, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  int outcome = 0;
  if (fstat(fd, earlier) != 0 || !S_ISREG(earlier->st_mode)) {
    outcome = -1;
  } else if (OthersHoldAnyLock(fd) ||
             StickyDirectoryRefuses(target, *earlier)) {
    outcome = kDosAccessDenied;
  }
  close(fd);
  return outcome;
}

// The failures to make a file beside the target after which the target is
// written in place (the directory is not writable, say).
bool WritesInPlaceAfter(int error) {
  return error == EACCES || error == EPERM || error == EROFS ||
         error == ENOENT || error == ENOTDIR;
}

// Removes a file of the program's own; a failure is noted.
void RemoveOwnFile(const char* path) {
  int error = ReplaceStepFault(ReplaceStep::kRemove);
  if (error == 0 && unlink(path) != 0 && errno != ENOENT) error = errno;
  if (error != 0) NoteCleanupFailure(DosErrorFromErrno(error), path);
}

// Makes the new file in the next slot; -1 with errno set on failure.
int MakePending(const char* target, mode_t mode, bool hadEarlier,
                bool copyInto) {
  PendingReplacement& slot = replacements.Next();
  StopSignalsHeld held;
  const int fd =
      MakeNewFileBeside(target, mode, slot.newPath, sizeof slot.newPath);
  if (fd < 0) return -1;
  const int syncFd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (syncFd < 0 || !CanAdopt(fd)) {
    const int error = syncFd < 0 ? errno : EMFILE;
    if (syncFd >= 0) close(syncFd);
    close(fd);
    RemoveOwnFile(slot.newPath);
    errno = error;
    return -1;
  }
  std::memcpy(slot.target, target, std::strlen(target) + 1);
  slot.hadEarlier = hadEarlier;
  slot.copyInto = copyInto;
  slot.syncFd = syncFd;
  slot.backupPath[0] = '\0';
  slot.sparePath[0] = '\0';
  replacements.AddNext();
  return fd;
}

// Gives the new file the earlier file's owner and mode; 0 or the errno.
int KeepEarlierState(int fd, const struct stat& earlier) {
  const int fault = ReplaceStepFault(ReplaceStep::kKeepMode);
  return fault != 0 ? fault : KeepOwnerAndMode(fd, earlier);
}

// Removes the new file of a slot given up, and lets it go.
void RemoveNewFile(PendingReplacement& slot) {
  RemoveOwnFile(slot.newPath);
  close(slot.syncFd);
  slot.syncFd = -1;
}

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
  for (const PendingReplacement& slot : replacements) {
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
int PutInPlace(PendingReplacement& slot) {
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
int CopyInto(const PendingReplacement& slot) {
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
void Undo(PendingReplacement& slot, uint16_t error) {
  if (slot.backupPath[0] != '\0') {
    rename(slot.backupPath, slot.target);
    slot.backupPath[0] = '\0';
  } else if (!slot.hadEarlier) {
    unlink(slot.target);
  }
  if (slot.sparePath[0] == '\0') {
    replacements.Lose(error);
    return;
  }
  std::memcpy(slot.newPath, slot.sparePath, sizeof slot.newPath);
  slot.sparePath[0] = '\0';
  flock(slot.syncFd, LOCK_EX | LOCK_NB);
}

// What PutAllInPlaceOrNone does with a slot here.
struct PosixSteps {
  static int PutInPlace(PendingReplacement& slot) {
    return platform::PutInPlace(slot);
  }
  static int CopyInto(PendingReplacement& slot) {
    return platform::CopyInto(slot);
  }
  static void Undo(PendingReplacement& slot, int error) {
    platform::Undo(slot, DosErrorFromErrno(error));
  }
  static void Finish(PendingReplacement& slot) {
    DropExtraNames(slot);
    if (slot.copyInto) RemoveOwnFile(slot.newPath);
    slot.pending = 0;
    close(slot.syncFd);
    slot.syncFd = -1;
  }
};

// Renames every pending file over its target, or none. Called with the stop
// signals held.
uint16_t RenameAllOrNone() {
  PosixSteps steps;
  const int error = replacements.PutAllInPlaceOrNone(steps);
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

// A character device is written as a create would; a FIFO only when a
// reader has it open (else access denied), never with the program as its
// own reader.
DosCall OpenInPlace(const char* target) {
  struct stat info;
  if (stat(target, &info) != 0) return Fail(DosErrorFromErrno(errno));
  if (!S_ISFIFO(info.st_mode)) return CreateOrEmpty(target);
  const int fd = open(target, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Fail(DosErrorFromErrno(errno));
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      !CanAdopt(fd)) {
    close(fd);
    return Fail(kDosTooManyOpenFiles);
  }
  return {true, Adopt(fd)};
}

}  // namespace

DosCall CreateReplacementFile(const char* name) {
  char path[kPathCapacity];
  char target[kPathCapacity];
  if (!ResolveCaseBlind(name, path, sizeof path)) {
    return Fail(DosErrorFromErrno(ENAMETOOLONG));
  }
  const ReplacementKind kind =
      FindReplacementTarget(path, target, sizeof target);
  if (kind == ReplacementKind::kFailed) return Fail(DosErrorFromErrno(errno));
  if (kind == ReplacementKind::kRefused) return Fail(kDosAccessDenied);
  if (kind == ReplacementKind::kInPlace) return OpenInPlace(target);
  struct stat earlier {};
  if (kind == ReplacementKind::kExisting) {
    const int check = CheckEarlier(target, &earlier);
    if (check < 0) return CreateOrEmpty(name);
    if (check > 0) return Fail(uint16_t(check));
  }
  if (!replacements.MakeRoom()) return Fail(kDosTooManyOpenFiles);
  const bool existing = kind == ReplacementKind::kExisting;
  const int fd = MakePending(target, existing ? kPrivateFileMode : kNewFileMode,
                             existing, existing && earlier.st_nlink > 1);
  if (fd < 0 && WritesInPlaceAfter(errno)) return CreateOrEmpty(name);
  if (fd < 0) return Fail(DosErrorFromErrno(errno));
  if (existing) {
    const int error = KeepEarlierState(fd, earlier);
    if (error != 0) {
      close(fd);
      replacements.DropLast(RemoveNewFile);
      return Fail(DosErrorFromErrno(error));
    }
  }
  return {true, Adopt(fd)};
}

DosCall CommitPendingReplacements() {
  if (replacements.Lost() != 0) return Fail(replacements.Lost());
  for (const PendingReplacement& slot : replacements) {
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

void DiscardPendingReplacements() { replacements.DiscardAll(RemoveNewFile); }

void RemovePendingNewFiles() {
  for (const PendingReplacement& slot : replacements) {
    if (slot.pending) unlink(slot.newPath);
  }
}

}  // namespace logtally::platform
