#include "platform/posix/posix_replace.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/cleanup_failures.h"
#include "platform/posix/errno_to_dos.h"
#include "platform/posix/posix_handles.h"
#include "platform/posix/posix_locks.h"
#include "platform/posix/posix_new_file.h"
#include "platform/posix/posix_open.h"
#include "platform/system_platform.h"

namespace logtally::platform {

namespace {

constexpr mode_t kNewFileMode = 0666;      // less the umask
constexpr mode_t kPrivateFileMode = 0600;  // until the earlier mode is set

PosixReplacements replacements;
ReplaceStepHook installedHook = nullptr;

DosCall Fail(uint16_t code) { return {false, code}; }

// What a name to be replaced leads to, as the walk (posix_walk.h) found it.
enum class ReplacementKind {
  kInPlace,   // a character device or a FIFO, written through its name
  kRefused,   // a directory, a block device, a socket, a name of ours
  kExisting,  // a regular file
  kNew,       // nothing of that name: a new file takes it
  kFailed,    // the entry cannot be looked at: errno says why
};

ReplacementKind Classified(const WalkedEntry& entry) {
  if (IsReservedName(entry.leaf)) return ReplacementKind::kRefused;
  struct stat info;
  if (fstatat(entry.directory, entry.leaf, &info,
              entry.stoppedAtLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? ReplacementKind::kNew : ReplacementKind::kFailed;
  }
  if (S_ISREG(info.st_mode)) return ReplacementKind::kExisting;
  if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
    return ReplacementKind::kInPlace;
  }
  return ReplacementKind::kRefused;
}

// True when the directory would refuse to rename over the earlier file: a
// sticky directory lets only the file's owner, the directory's owner or
// root replace the file.
bool StickyDirectoryRefuses(int directory, const struct stat& earlier) {
  struct stat info;
  if (fstat(directory, &info) != 0) return false;
  const uid_t self = geteuid();
  return (info.st_mode & S_ISVTX) != 0 && self != 0 && earlier.st_uid != self &&
         info.st_uid != self;
}

// Opens the earlier file for writing, without waiting, following no link
// and without emptying it, as a create would. 0 with the earlier file's
// state in `*earlier` when it may be replaced; a DOS error code when not;
// -1 when it is to be written in place after all (it is no regular file
// now, or cannot be opened here and the create reports why).
int CheckEarlier(const WalkedEntry& entry, struct stat* earlier) {
  const int fd =
      openat(entry.directory, entry.leaf,
             O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  int outcome = 0;
  if (fstat(fd, earlier) != 0 || !S_ISREG(earlier->st_mode)) {
    outcome = -1;
  } else if (OthersHoldAnyLock(fd) ||
             StickyDirectoryRefuses(entry.directory, *earlier)) {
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

// Makes the new file in the next slot, which takes over the entry's
// directory; -1 with errno set on failure.
int MakePending(const char* name, WalkedEntry& entry, mode_t mode,
                const struct stat* earlier) {
  PendingReplacement& slot = replacements.Next();
  StopSignalsHeld held;
  const int fd = MakeNewFileIn(entry.directory, mode, slot.newLeaf);
  if (fd < 0) return -1;
  const int syncFd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (syncFd < 0 || !CanAdopt(fd)) {
    const int error = syncFd < 0 ? errno : EMFILE;
    if (syncFd >= 0) close(syncFd);
    close(fd);
    unlinkat(entry.directory, slot.newLeaf, 0);
    errno = error;
    return -1;
  }
  std::memcpy(slot.targetLeaf, entry.leaf, sizeof slot.targetLeaf);
  std::memcpy(slot.target, entry.path, sizeof slot.target);
  std::snprintf(slot.name, sizeof slot.name, "%s", name);
  slot.hadEarlier = earlier != nullptr;
  slot.earlierDevice = earlier != nullptr ? earlier->st_dev : 0;
  slot.earlierInode = earlier != nullptr ? earlier->st_ino : 0;
  slot.copyInto = false;
  slot.syncFd = syncFd;
  slot.copyFd = -1;
  slot.directory = entry.directory;
  entry.directory = -1;
  slot.backupLeaf[0] = '\0';
  slot.spareLeaf[0] = '\0';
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
  RemoveOwnFileBeside(slot, slot.newLeaf);
  close(slot.syncFd);
  slot.syncFd = -1;
  close(slot.directory);
  slot.directory = -1;
}

// A character device is written as a create would; a FIFO only when a
// reader has it open (else access denied), never with the program as its
// own reader.
DosCall OpenInPlace(const char* name, const WalkedEntry& entry) {
  struct stat info;
  if (fstatat(entry.directory, entry.leaf, &info, 0) != 0) {
    return Fail(DosErrorFromErrno(errno));
  }
  if (!S_ISFIFO(info.st_mode)) return CreateOrEmpty(name);
  const int fd = openat(entry.directory, entry.leaf,
                        O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Fail(DosErrorFromErrno(errno));
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || !CanAdopt(fd)) {
    close(fd);
    return Fail(kDosTooManyOpenFiles);
  }
  return {true, Adopt(fd)};
}

// The replacement of the entry found, a regular file or nothing.
DosCall ReplaceEntry(const char* name, WalkedEntry& entry,
                     ReplacementKind kind) {
  struct stat earlier {};
  const bool existing = kind == ReplacementKind::kExisting;
  if (existing) {
    const int check = CheckEarlier(entry, &earlier);
    if (check < 0) return CreateOrEmpty(name);
    if (check > 0) return Fail(uint16_t(check));
  }
  if (!replacements.MakeRoom()) return Fail(kDosTooManyOpenFiles);
  const int fd =
      MakePending(name, entry, existing ? kPrivateFileMode : kNewFileMode,
                  existing ? &earlier : nullptr);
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

}  // namespace

PosixReplacements& ThePendingReplacements() { return replacements; }

void SetReplaceStepHook(ReplaceStepHook hook) { installedHook = hook; }

int ReplaceStepFault(ReplaceStep step) {
  return installedHook == nullptr ? 0 : installedHook(step);
}

void RemoveOwnFile(int directory, const char* directoryPath, const char* leaf) {
  int error = ReplaceStepFault(ReplaceStep::kRemove);
  if (error == 0 && unlinkat(directory, leaf, 0) != 0 && errno != ENOENT) {
    error = errno;
  }
  if (error == 0) return;
  char path[kPathCapacity];
  JoinPath(directoryPath, leaf, path, sizeof path);
  NoteCleanupFailure(DosErrorFromErrno(error), path);
}

void RemoveOwnFileBeside(const PendingReplacement& slot, const char* leaf) {
  char directory[kPathCapacity];
  ParentDirectory(slot.target, directory);
  RemoveOwnFile(slot.directory, directory, leaf);
}

void PathBesideTarget(const PendingReplacement& slot, const char* leaf,
                      char* out) {
  char directory[kPathCapacity];
  ParentDirectory(slot.target, directory);
  JoinPath(directory, leaf, out, kPathCapacity);
}

DosCall CreateReplacementFile(const char* name) {
  char path[kPathCapacity];
  if (!ResolveCaseBlind(name, path, sizeof path)) {
    return Fail(DosErrorFromErrno(ENAMETOOLONG));
  }
  WalkedEntry entry;
  // A way that cannot be walked is opened as a create would, which reports
  // why.
  if (WalkToEntry(path, &entry, nullptr) != 0) return CreateOrEmpty(name);
  const ReplacementKind kind = Classified(entry);
  DosCall call{};
  if (kind == ReplacementKind::kFailed) {
    call = Fail(DosErrorFromErrno(errno));
  } else if (kind == ReplacementKind::kRefused) {
    if (IsReservedName(entry.leaf)) {
      NoteRefusal("the name is of the form of Logtally's own files");
    }
    call = Fail(kDosAccessDenied);
  } else if (kind == ReplacementKind::kInPlace) {
    call = OpenInPlace(name, entry);
  } else {
    call = ReplaceEntry(name, entry, kind);
  }
  CloseWalkedEntry(&entry);
  return call;
}

void DiscardPendingReplacements() { replacements.DiscardAll(RemoveNewFile); }

void RemovePendingNewFiles() {
  for (const PendingReplacement& slot : replacements) {
    if (slot.pending) unlinkat(slot.directory, slot.newLeaf, 0);
  }
}

}  // namespace logtally::platform
