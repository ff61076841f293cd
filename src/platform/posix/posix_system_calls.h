// The system calls that not every POSIX system has, each with the fallback
// a system without it takes. cmake/posix-features.cmake finds them at
// configure time (LOGTALLY_HAVE_...); only posix_system_calls.cc reads its
// findings, so the rest of the layer is written once for every system.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <cstdint>

namespace logtally::platform {

// fsync through to the disk, retried when a signal cuts it short: with
// F_FULLFSYNC where the system has it (macOS, whose fsync leaves the bytes
// in the drive's cache), else fsync. 0 or the errno.
int SyncToDisk(int fd);

// Reserves room for the file's first `size` bytes without changing its
// length, so that writing them cannot find the disk full. 0 or the errno;
// EOPNOTSUPP where neither the system nor the file system can.
int ReserveWithoutGrowing(int fd, off_t size);

// Renames `from` to `to` within `directory`, failing with EEXIST when `to`
// is there: renameat2's RENAME_NOREPLACE where the system has it; else a
// hard link to `to` and the removal of `from` (the link is undone when the
// removal fails, so that the entry keeps its one name), or, on a file
// system without hard links, a plain rename once `to` is seen absent. The
// callers' names are their own, chosen at random under their commit lock.
// 0 or the errno.
int RenameWithoutReplacing(int directory, const char* from, const char* to);

// Opens the directory `name` under `from` (a descriptor, or AT_FDCWD) only
// to pass through it, with `flags`, where it may be searched but not read:
// O_PATH where the system has it; elsewhere -1 with errno EACCES, as the
// read-only open that came first.
int OpenToPassThrough(int from, const char* name, int flags);

// The access ACL of `fd` as the Linux kernel keeps it (the attribute
// system.posix_acl_access) in `acl`: its length, or -1 with the errno.
// Where the system keeps no such attribute: -1 with ENOTSUP, so that only
// owners and modes are seen. AccessAclsSeen tells which.
ssize_t ReadAccessAcl(int fd, void* acl, size_t capacity);
bool AccessAclsSeen();

// The type number of the file system of `fd` (statfs's f_type, its low 32
// bits), or 0 where it is unknown: the system gives no such number, or
// fstatfs fails. The errno is kept.
uint32_t FileSystemTypeOf(int fd);

// The record lock that conflicts with `*lock` from another open file
// description (F_OFD_GETLK), as fcntl returns it; where the system has no
// such locks, -1 with errno EINVAL, as an older kernel answers.
int GetOpenFileLock(int fd, struct flock* lock);

// The major and minor numbers of a device, as the kernel's lock table
// writes them.
unsigned DeviceMajor(dev_t device);
unsigned DeviceMinor(dev_t device);

// Whether the kernel keeps a table of flock locks at /proc/locks (Linux).
// Elsewhere flock and record locks are one kind of lock, which F_GETLK
// reports, and no table is read.
bool SystemKeepsFlockTable();

// Names the thread for ps and top, where the system lets it be named.
void NameThread(pthread_t thread, const char* name);

// The monotonic clock to pace the console by: the coarse one where there
// is one, cheaper to read.
clockid_t PacingClock();

}  // namespace logtally::platform
