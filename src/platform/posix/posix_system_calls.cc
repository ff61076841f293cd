/*
 * Wraps system-dependent calls in functions whose bodies the LOGTALLY_HAVE_... macros choose at
 * compile time, so callers are written the same way for either choice. The sync, reservation and
 * rename calls return 0 or the error number itself; the open, ACL and lock calls return -1 and
 * leave the error in errno, which their fallbacks set by hand.
 */
#include "platform/posix/posix_system_calls.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#if LOGTALLY_HAVE_SYS_SYSMACROS_H
#include <sys/sysmacros.h>
#endif
#if LOGTALLY_HAVE_ACL_XATTR
#include <sys/xattr.h>
#endif
#if LOGTALLY_HAVE_STATFS_F_TYPE
#include <sys/vfs.h>
#endif

namespace logtally::platform {

namespace {

int Retried(int (*call)(int), int fd) {
  int result;
  do {
    result = call(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

#if LOGTALLY_HAVE_F_FULLFSYNC
// Gives the variadic fcntl the one-argument shape that Retried calls, and turns every result but
// -1 into 0, since Retried takes nonzero for failure.
int FullSync(int fd) { return fcntl(fd, F_FULLFSYNC) == -1 ? -1 : 0; }
#endif

#if !LOGTALLY_HAVE_RENAMEAT2
// The errors of a link on a file system that has no hard links.
bool NoLinksHere(int error) {
  return error == EPERM || error == EXDEV || error == ENOTSUP ||
         error == EMLINK || error == ENOSYS;
}

int LinkThenRemove(int directory, const char* from, const char* to) {
  if (linkat(directory, from, directory, to, 0) != 0) return errno;
  if (unlinkat(directory, from, 0) == 0) return 0;
  const int error = errno;
  unlinkat(directory, to, 0);
  return error;
}
#endif

}  // namespace

int SyncToDisk(int fd) {
#if LOGTALLY_HAVE_F_FULLFSYNC
  // A file system that cannot (a network one) takes the plain fsync.
  const int error = Retried(FullSync, fd);
  // Success returns here too, and so does a real failure such as EIO, which a later plain fsync
  // could otherwise hide.
  if (error != EINVAL && error != ENOTSUP && error != ENOTTY) return error;
#endif
  return Retried(fsync, fd);
}

int ReserveWithoutGrowing(int fd, off_t size) {
#if LOGTALLY_HAVE_FALLOCATE
  // Without FALLOC_FL_KEEP_SIZE an empty file would at once be `size` zero bytes long. A `size` of
  // 0 gives EINVAL.
  return fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0 ? 0 : errno;
#else
  (void)fd;
  (void)size;
  return EOPNOTSUPP;
#endif
}

int RenameWithoutReplacing(int directory, const char* from, const char* to) {
#if LOGTALLY_HAVE_RENAMEAT2
  return renameat2(directory, from, directory, to, RENAME_NOREPLACE) == 0
             ? 0
             : errno;
#else
  const int error = LinkThenRemove(directory, from, to);
  // Both 0 and EEXIST return here; the plain rename is left for errors that suggest links do not
  // work.
  if (!NoLinksHere(error)) return error;
  struct stat there;
  // Not following links makes a dangling link at `to` count as present; followed, it would give
  // ENOENT and the rename would replace it.
  if (fstatat(directory, to, &there, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return renameat(directory, from, directory, to) == 0 ? 0 : errno;
#endif
}

int OpenToPassThrough(int from, const char* name, int flags) {
#if LOGTALLY_HAVE_O_PATH
  return openat(from, name, flags | O_PATH);
#else
  (void)from;
  (void)name;
  (void)flags;
  errno = EACCES;
  return -1;
#endif
}

ssize_t ReadAccessAcl(int fd, void* acl, size_t capacity) {
#if LOGTALLY_HAVE_ACL_XATTR
  return fgetxattr(fd, "system.posix_acl_access", acl, capacity);
#else
  (void)fd;
  (void)acl;
  (void)capacity;
  errno = ENOTSUP;
  return -1;
#endif
}

// Used here as an expression, the macro has to be defined as 0 where the attribute is lacking, not
// left undefined.
bool AccessAclsSeen() { return LOGTALLY_HAVE_ACL_XATTR != 0; }

uint32_t FileSystemTypeOf(int fd) {
#if LOGTALLY_HAVE_STATFS_F_TYPE
  const int saved = errno;
  struct statfs info {};
  // f_type is signed on some systems: its low 32 bits are the number.
  const uint32_t type =
      fstatfs(fd, &info) == 0 ? static_cast<uint32_t>(info.f_type) : 0;
  // A failed fstatfs sets errno, which would overwrite the error a caller may still be about to
  // read.
  errno = saved;
  return type;
#else
  (void)fd;
  return 0;
#endif
}

int GetOpenFileLock(int fd, struct flock* lock) {
#if LOGTALLY_HAVE_OFD_LOCKS
  return fcntl(fd, F_OFD_GETLK, lock);
#else
  (void)fd;
  (void)lock;
  errno = EINVAL;
  return -1;
#endif
}

unsigned DeviceMajor(dev_t device) { return unsigned(major(device)); }
unsigned DeviceMinor(dev_t device) { return unsigned(minor(device)); }

bool SystemKeepsFlockTable() { return LOGTALLY_HAVE_PROC_LOCKS != 0; }

void NameThread(pthread_t thread, const char* name) {
#if LOGTALLY_HAVE_PTHREAD_SETNAME_NP
  pthread_setname_np(thread, name);
#else
  (void)thread;
  (void)name;
#endif
}

clockid_t PacingClock() {
#if LOGTALLY_HAVE_CLOCK_MONOTONIC_COARSE
  return CLOCK_MONOTONIC_COARSE;
#else
  return CLOCK_MONOTONIC;
#endif
}

}  // namespace logtally::platform
