#include "platform/posix/posix_commit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/cleanup_failures.h"
#include "platform/commit_outcome.h"
#include "platform/posix/errno_to_dos.h"
#include "platform/posix/posix_commit_lock.h"
#include "platform/posix/posix_locks.h"
#include "platform/posix/posix_names.h"
#include "platform/posix/posix_new_file.h"
#include "platform/posix/posix_replace.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/posix_system_calls.h"

namespace logtally::platform {

namespace {

// The errno a commit fails with when a name leads to another file than the
// one checked; reported with the name (commit_outcome.h).
constexpr int kNameChanged = EXDEV;

DosCall Fail(uint16_t code) { return {false, code}; }

// The name of the file whose step failed the latest commit, or "".
char failedName[kPathCapacity] = {};

// Notes `slot` as the one that failed with `error`, when it did; returns
// `error`.
int Blame(const PendingReplacement& slot, int error) {
  if (error != 0 && failedName[0] == '\0') {
    std::snprintf(failedName, sizeof failedName, "%s", slot.name);
  }
  return error;
}

// fsync first: a crash after the rename must not find an empty file.
uint16_t SyncNewFile(const PendingReplacement& slot) {
  const int fault = ReplaceStepFault(ReplaceStep::kSync);
  const int error = fault != 0 ? fault : SyncToDisk(slot.syncFd);
  return error == 0 ? 0 : DosErrorFromErrno(error);
}

// The commit locks of the directories that the pending files go to, taken
// in one order (device and inode) by every run, so two runs never wait for
// each other.
struct DirectoryLocks {
  int count = 0;
  struct Entry {
    dev_t device;
    ino_t inode;
    int directory;  // its own descriptor: the slots' go when they finish
    char path[kPathCapacity];
    CommitLock lock;
  } entries[kPendingSlots];
};

DirectoryLocks locks;

// A backup found kept as the only copy of an earlier bulletin, or "".
char keptBackup[kPathCapacity] = {};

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

// Adds the slot's directory unless it is there already; 0 or the errno.
int AddDirectoryOf(const PendingReplacement& slot) {
  struct stat info;
  if (fstat(slot.directory, &info) != 0) return errno;
  for (int i = 0; i < locks.count; ++i) {
    if (locks.entries[i].device == info.st_dev &&
        locks.entries[i].inode == info.st_ino) {
      return 0;
    }
  }
  DirectoryLocks::Entry& entry = locks.entries[locks.count];
  entry.directory = fcntl(slot.directory, F_DUPFD_CLOEXEC, 3);
  if (entry.directory < 0) return errno;
  entry.device = info.st_dev;
  entry.inode = info.st_ino;
  ParentDirectory(slot.target, entry.path);
  entry.lock = CommitLock{};
  ++locks.count;
  return 0;
}

void ReleaseLocks() {
  for (int i = 0; i < locks.count; ++i) {
    ReleaseCommitLock(&locks.entries[i].lock);
    close(locks.entries[i].directory);
  }
  locks.count = 0;
}

// Takes the lock of every directory a pending file goes to and removes what
// killed runs left there, before anything is decided from link counts. 0 or
// the errno.
int TakeLocks() {
  locks.count = 0;
  for (const PendingReplacement& slot : ThePendingReplacements()) {
    if (!slot.pending) continue;
    const int error = AddDirectoryOf(slot);
    if (error != 0) {
      ReleaseLocks();
      return error;
    }
  }
  SortByDirectory();
  for (int i = 0; i < locks.count; ++i) {
    DirectoryLocks::Entry& entry = locks.entries[i];
    const int error = TakeCommitLock(entry.directory, entry.path, &entry.lock);
    if (error != 0) {
      ReleaseLocks();
      return error;
    }
  }
  keptBackup[0] = '\0';
  for (int i = 0; i < locks.count; ++i) {
    RemoveLeftovers(locks.entries[i].directory, locks.entries[i].path,
                    keptBackup);
  }
  return 0;
}

bool SameAsChecked(const PendingReplacement& slot, const struct stat& info) {
  return slot.hadEarlier && info.st_dev == slot.earlierDevice &&
         info.st_ino == slot.earlierInode;
}

int NameChanged(const PendingReplacement& slot) {
  NoteCommitTrouble(CommitTrouble::kNameChanged, slot.target);
  return kNameChanged;
}

// Opens the target for a rewrite in place, only when it is still the file
// checked when the new file was made and no other process holds a lock on
// it, and reserves room for the new bytes, so that a full disk fails the
// commit before any byte changes. 0 or the errno.
int PrepareCopy(PendingReplacement& slot) {
  const int fd =
      openat(slot.directory, slot.targetLeaf,
             O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ELOOP ? NameChanged(slot) : errno;
  struct stat opened, fresh;
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
      !SameAsChecked(slot, opened) || fstat(slot.syncFd, &fresh) != 0) {
    close(fd);
    return NameChanged(slot);
  }
  slot.copyFd = fd;
  // A rewrite in place would change bytes under another process's lock:
  // it waits, as a create does (the commit is tried again).
  if (OthersHoldAnyLock(fd)) return EACCES;
  int error = ReplaceStepFault(ReplaceStep::kReserve);
  if (error == 0 && fresh.st_size > 0) {
    error = ReserveWithoutGrowing(fd, fresh.st_size);
  }
  // Where the file system cannot reserve room, the rewrite goes on without.
  if (error == EOPNOTSUPP || error == ENOSYS) error = 0;
  return error;
}

// Looks at each target again under the lock, now that leftovers are gone:
// a regular file with other hard links is rewritten in place, any other
// regular file or nothing is renamed over; anything else there now (a
// link, a directory) was put there since the check. 0 or the errno.
int SettleTargets() {
  for (PendingReplacement& slot : ThePendingReplacements()) {
    if (!slot.pending) continue;
    struct stat info;
    if (fstatat(slot.directory, slot.targetLeaf, &info, AT_SYMLINK_NOFOLLOW) !=
        0) {
      if (errno != ENOENT) return Blame(slot, errno);
      slot.hadEarlier = false;
      slot.copyInto = false;
      continue;
    }
    if (!S_ISREG(info.st_mode)) return Blame(slot, NameChanged(slot));
    slot.copyInto = info.st_nlink > 1;
    if (slot.copyInto) {
      if (!SameAsChecked(slot, info)) return Blame(slot, NameChanged(slot));
      const int error = PrepareCopy(slot);
      if (error != 0) return Blame(slot, error);
    }
    slot.hadEarlier = true;
  }
  return 0;
}

void CloseCopies() {
  for (PendingReplacement& slot : ThePendingReplacements()) {
    if (slot.copyFd >= 0) close(slot.copyFd);
    slot.copyFd = -1;
  }
}

// What PutAllInPlaceOrNone does with a slot here; each step gives 0 or the
// system's error.
struct PosixSteps {
  static int PutInPlace(PendingReplacement& slot);
  static int CopyInto(PendingReplacement& slot);
  static void Undo(PendingReplacement& slot, int error);
  static void Finish(PendingReplacement& slot);
};

// Gives the entry `existing` another name of `kind` in the slot's
// directory, in `leaf`, or leaves `leaf` empty where the file system has no
// hard links. 0 or the errno.
int ExtraName(PendingReplacement& slot, const char* existing,
              ExtraNameKind kind, char* leaf) {
  leaf[0] = '\0';
  int error = ReplaceStepFault(ReplaceStep::kBackup);
  if (error == 0) error = LinkIn(slot.directory, existing, kind, leaf);
  if (error == 0) return 0;
  leaf[0] = '\0';
  const bool noLinksHere = error == EPERM || error == EXDEV ||
                           error == ENOTSUP || error == EMLINK ||
                           error == ENOSYS;
  return noLinksHere ? 0 : error;
}

void RemoveExtraName(PendingReplacement& slot, char* leaf) {
  if (leaf[0] == '\0') return;
  RemoveOwnFileBeside(slot, leaf);
  leaf[0] = '\0';
}

// After a commit, the backup holds only the earlier bytes no longer needed.
// One that cannot be removed takes the form of a new file, which a later
// run removes, where a backup would be kept as the earlier file's only copy.
void DropBackup(PendingReplacement& slot) {
  if (slot.backupLeaf[0] == '\0') return;
  if (ReplaceStepFault(ReplaceStep::kRemove) == 0 &&
      (unlinkat(slot.directory, slot.backupLeaf, 0) == 0 || errno == ENOENT)) {
    slot.backupLeaf[0] = '\0';
    return;
  }
  const int error = errno;
  char spare[kNameCapacity];
  if (RenameIn(slot.directory, slot.backupLeaf, spare) == 0) {
    std::memcpy(slot.backupLeaf, spare, sizeof spare);
  }
  char path[kPathCapacity];
  PathBesideTarget(slot, slot.backupLeaf, path);
  NoteCleanupFailure(DosErrorFromErrno(error == 0 ? EIO : error), path);
  slot.backupLeaf[0] = '\0';
}

void DropExtraNames(PendingReplacement& slot) {
  RemoveExtraName(slot, slot.backupLeaf);
  RemoveExtraName(slot, slot.spareLeaf);
}

// Puts one new file in place, keeping names to undo it by. 0 or the errno.
int PosixSteps::PutInPlace(PendingReplacement& slot) {
  int error = 0;
  if (slot.hadEarlier) {
    error = ExtraName(slot, slot.targetLeaf, ExtraNameKind::kBackup,
                      slot.backupLeaf);
  }
  if (error == 0) {
    error =
        ExtraName(slot, slot.newLeaf, ExtraNameKind::kSpare, slot.spareLeaf);
  }
  if (error == 0) error = ReplaceStepFault(ReplaceStep::kRename);
  // The new file's flock goes before it takes the bulletin's name, where
  // others would read it as a lock on the bulletin.
  if (error == 0) flock(slot.syncFd, LOCK_UN);
  if (error == 0 && renameat(slot.directory, slot.newLeaf, slot.directory,
                             slot.targetLeaf) != 0) {
    error = errno;
  }
  if (error != 0) {
    flock(slot.syncFd, LOCK_EX | LOCK_NB);
    DropExtraNames(slot);
  }
  return Blame(slot, error);
}

// Writes `count` bytes at `offset`; 0 or the errno.
int PutAll(int fd, const char* bytes, ssize_t count, off_t offset) {
  for (ssize_t put = 0; put < count;) {
    const ssize_t wrote =
        pwrite(fd, bytes + put, size_t(count - put), offset + put);
    if (wrote < 0 && errno != EINTR) return errno;
    if (wrote > 0) put += wrote;
  }
  return 0;
}

// Copies the new file's bytes over the target's; `*touched` turns true
// once the target may have changed. 0 or the errno.
int CopyBytes(const PendingReplacement& slot, bool* touched) {
  char buffer[4096];
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(slot.syncFd, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    *touched = true;
    const int error = PutAll(slot.copyFd, buffer, got, offset);
    if (error != 0) return error;
    offset += got;
  }
  *touched = true;
  const int fault = ReplaceStepFault(ReplaceStep::kRewrite);
  if (fault != 0) return fault;
  if (ftruncate(slot.copyFd, offset) != 0) return errno;
  return SyncToDisk(slot.copyFd);
}

// The targets rewritten in place so far in this commit, which no undo can
// give back their earlier bytes.
const PendingReplacement* rewritten[kPendingSlots];
int rewrittenCount = 0;

// A rewrite that fails leaves those before it new: each is noted.
int RewriteFailed(const PendingReplacement& slot, int error) {
  for (int i = 0; i < rewrittenCount; ++i) {
    NoteCommitTrouble(CommitTrouble::kNewLeft, rewritten[i]->target);
  }
  return Blame(slot, error);
}

// Writes the new file's bytes over the target's, which keeps the target's
// hard links, and syncs them. A failure once the bytes began to change
// leaves the target damaged, which is noted. 0 or the errno.
int PosixSteps::CopyInto(PendingReplacement& slot) {
  const int fault = ReplaceStepFault(ReplaceStep::kRename);
  if (fault != 0) return RewriteFailed(slot, fault);
  bool touched = false;
  const int error = CopyBytes(slot, &touched);
  if (error != 0 && touched) {
    NoteCommitTrouble(CommitTrouble::kDamaged, slot.target);
  }
  if (error != 0) return RewriteFailed(slot, error);
  rewritten[rewrittenCount++] = &slot;
  return 0;
}

// Puts the earlier file back under the target's name and the new file
// back under a name of its own, as before PutInPlace. What cannot be put
// back is noted, and a backup that could not be put back keeps its name,
// which no later run removes while it is the earlier file's only one.
void PosixSteps::Undo(PendingReplacement& slot, int error) {
  if (slot.backupLeaf[0] != '\0') {
    if (renameat(slot.directory, slot.backupLeaf, slot.directory,
                 slot.targetLeaf) != 0) {
      char backup[kPathCapacity];
      PathBesideTarget(slot, slot.backupLeaf, backup);
      NoteCommitTrouble(CommitTrouble::kEarlierKeptAs, slot.target, backup);
    }
    slot.backupLeaf[0] = '\0';
  } else if (!slot.hadEarlier) {
    if (unlinkat(slot.directory, slot.targetLeaf, 0) != 0) {
      NoteCommitTrouble(CommitTrouble::kNewLeft, slot.target);
    }
  } else {
    NoteCommitTrouble(CommitTrouble::kNewLeft, slot.target);
  }
  if (slot.spareLeaf[0] == '\0') {
    ThePendingReplacements().Lose(DosErrorFromErrno(error));
    return;
  }
  std::memcpy(slot.newLeaf, slot.spareLeaf, sizeof slot.newLeaf);
  slot.spareLeaf[0] = '\0';
  flock(slot.syncFd, LOCK_EX | LOCK_NB);
}

void PosixSteps::Finish(PendingReplacement& slot) {
  DropBackup(slot);
  DropExtraNames(slot);
  if (slot.copyInto) RemoveOwnFileBeside(slot, slot.newLeaf);
  slot.pending = 0;
  close(slot.syncFd);
  slot.syncFd = -1;
  close(slot.directory);
  slot.directory = -1;
}

// Renames every pending file over its target, or none. Called with the stop
// signals held.
int RenameAllOrNone() {
  rewrittenCount = 0;
  PosixSteps steps;
  return ThePendingReplacements().PutAllInPlaceOrNone(steps);
}

// After the renames: the directories' new entries to disk too. 0 or the
// errno of the first failure.
int SyncDirectories() {
  int failure = 0;
  for (int i = 0; i < locks.count; ++i) {
    int error = ReplaceStepFault(ReplaceStep::kSyncDirectory);
    if (error == 0) {
      const int fd = openat(locks.entries[i].directory, ".",
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) continue;
      error = SyncToDisk(fd);
      if (error == EINVAL) error = 0;  // a file system that syncs nothing
      close(fd);
    }
    if (error != 0 && failure == 0) failure = error;
  }
  return failure;
}

// Once the new files are in place the run's bulletins are the new ones,
// whatever follows; a directory that could not be synced is said then.
void NoteReplaced(int syncError) {
  NoteFilesReplaced();
  char line[160];
  // Nothing of the program's stays after a run that ends 0: a backup kept
  // for the sysop makes it 74, and says where.
  if (keptBackup[0] != '\0') {
    std::snprintf(line, sizeof line,
                  "logtally: both bulletins were replaced; an earlier one "
                  "that a run could not put back is kept as %.60s",
                  keptBackup);
    NoteReplacedButTrouble(line);
  }
  if (syncError == 0) return;
  std::snprintf(line, sizeof line,
                "logtally: both bulletins were replaced, but their directory "
                "could not be synced to disk (DOS error %u)",
                unsigned(DosErrorFromErrno(syncError)));
  NoteReplacedButTrouble(line);
}

}  // namespace

std::string_view FailedReplacementName() { return failedName; }

DosCall CommitPendingReplacements() {
  failedName[0] = '\0';
  if (ThePendingReplacements().Lost() != 0)
    return Fail(ThePendingReplacements().Lost());
  for (const PendingReplacement& slot : ThePendingReplacements()) {
    if (!slot.pending) continue;
    const uint16_t error = SyncNewFile(slot);
    if (error != 0) {
      Blame(slot, 1);
      return Fail(error);
    }
  }
  // From the lock to its release, so that a stop leaves no lock behind.
  StopSignalsHeld held;
  int error = TakeLocks();
  if (error != 0) return Fail(DosErrorFromErrno(error));
  error = SettleTargets();
  if (error == 0) error = RenameAllOrNone();
  CloseCopies();
  if (error == 0) NoteReplaced(SyncDirectories());
  ReleaseLocks();
  if (error == kNameChanged) return Fail(kDosGeneralFailure);
  return error == 0 ? DosCall{true, 0} : Fail(DosErrorFromErrno(error));
}

}  // namespace logtally::platform
