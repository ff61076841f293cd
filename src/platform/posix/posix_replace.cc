#include "platform/posix/posix_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/errno_to_dos.h"
#include "platform/posix/posix_handles.h"
#include "platform/posix/posix_locks.h"
#include "platform/posix/posix_names.h"
#include "platform/posix/posix_new_file.h"
#include "platform/posix/posix_open.h"
#include "platform/posix/posix_replace_target.h"
#include "platform/posix/posix_signal_hold.h"

namespace logtally::platform {

namespace {

constexpr int kPendingSlots = 4;           // the run replaces two bulletins
constexpr mode_t kNewFileMode = 0666;      // less the umask
constexpr mode_t kPrivateFileMode = 0600;  // until the earlier mode is set

struct PendingReplacement {
  volatile sig_atomic_t pending;  // newPath names a file of ours
  int syncFd;                     // the new file, kept open for fsync
  char newPath[kPathCapacity];
  char target[kPathCapacity];
};

// Slots [0, pendingCount) in the order they were made; a committed or
// discarded one is no longer pending.
PendingReplacement pendingReplacements[kPendingSlots];
int pendingCount = 0;

DosCall Fail(uint16_t code) { return {false, code}; }

// Drops the slots that are no longer pending, keeping the order.
void Compact() {
  StopSignalsHeld held;
  int kept = 0;
  for (int i = 0; i < pendingCount; ++i) {
    if (!pendingReplacements[i].pending) continue;
    if (kept != i) {
      PendingReplacement& to = pendingReplacements[kept];
      const PendingReplacement& from = pendingReplacements[i];
      to.syncFd = from.syncFd;
      std::memcpy(to.newPath, from.newPath, sizeof to.newPath);
      std::memcpy(to.target, from.target, sizeof to.target);
      to.pending = 1;
      pendingReplacements[i].pending = 0;
    }
    ++kept;
  }
  pendingCount = kept;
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
  } else if (OthersHoldAnyLock(fd)) {
    outcome = kDosAccessDenied;
  }
  close(fd);
  return outcome;
}

// The failures to make a file beside the target after which the target is
// written in place (the directory is not writable, say).
bool WritesInPlaceAfter(int error) {
  return error == EACCES || error == EPERM || error == EROFS ||
         error == ENAMETOOLONG || error == ENOENT || error == ENOTDIR;
}

// Makes the new file in the next slot; -1 with errno set on failure.
int MakePending(const char* target, mode_t mode) {
  PendingReplacement& slot = pendingReplacements[pendingCount];
  StopSignalsHeld held;
  const int fd =
      MakeNewFileBeside(target, mode, slot.newPath, sizeof slot.newPath);
  if (fd < 0) return -1;
  const int syncFd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (syncFd < 0 || !CanAdopt(fd)) {
    const int error = syncFd < 0 ? errno : EMFILE;
    if (syncFd >= 0) close(syncFd);
    close(fd);
    unlink(slot.newPath);
    errno = error;
    return -1;
  }
  std::memcpy(slot.target, target, std::strlen(target) + 1);
  slot.syncFd = syncFd;
  slot.pending = 1;
  ++pendingCount;
  return fd;
}

// fsync first: a crash after the rename must not find an empty file.
uint16_t SyncAndRename(PendingReplacement& slot) {
  int result;
  do {
    result = fsync(slot.syncFd);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return DosErrorFromErrno(errno);
  StopSignalsHeld held;
  if (rename(slot.newPath, slot.target) != 0) return DosErrorFromErrno(errno);
  slot.pending = 0;
  close(slot.syncFd);
  slot.syncFd = -1;
  return 0;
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
  if (kind == ReplacementKind::kInPlace) return CreateOrEmpty(name);
  struct stat earlier {};
  if (kind == ReplacementKind::kExisting) {
    const int check = CheckEarlier(target, &earlier);
    if (check < 0) return CreateOrEmpty(name);
    if (check > 0) return Fail(uint16_t(check));
  }
  if (pendingCount == kPendingSlots) Compact();
  if (pendingCount == kPendingSlots) return Fail(kDosTooManyOpenFiles);
  const bool existing = kind == ReplacementKind::kExisting;
  const int fd =
      MakePending(target, existing ? kPrivateFileMode : kNewFileMode);
  if (fd < 0 && WritesInPlaceAfter(errno)) return CreateOrEmpty(name);
  if (fd < 0) return Fail(DosErrorFromErrno(errno));
  if (existing) KeepOwnerAndMode(fd, earlier);
  return {true, Adopt(fd)};
}

DosCall CommitPendingReplacements() {
  for (int i = 0; i < pendingCount; ++i) {
    if (!pendingReplacements[i].pending) continue;
    const uint16_t error = SyncAndRename(pendingReplacements[i]);
    if (error != 0) return Fail(error);
  }
  pendingCount = 0;
  return {true, 0};
}

void DiscardPendingReplacements() {
  StopSignalsHeld held;
  for (int i = 0; i < pendingCount; ++i) {
    PendingReplacement& slot = pendingReplacements[i];
    if (!slot.pending) continue;
    unlink(slot.newPath);
    slot.pending = 0;
    close(slot.syncFd);
    slot.syncFd = -1;
  }
  pendingCount = 0;
}

void RemovePendingNewFiles() {
  for (const PendingReplacement& slot : pendingReplacements) {
    if (slot.pending) unlink(slot.newPath);
  }
}

}  // namespace logtally::platform
