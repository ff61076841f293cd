#include "platform/posix/posix_handles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/posix/errno_to_dos.h"
#include "platform/posix/posix_locks.h"

namespace logtally::platform {

static_assert(sizeof(off_t) >= 8,
              "caller logs past 2 GiB need 64-bit file offsets "
              "(_FILE_OFFSET_BITS=64 on 32-bit Linux)");

namespace {

constexpr int kHighestHandle = 0xFFFE;  // 0xFFFF means "no handle"

PosixFiles openFiles;

// Reads at the position into `into`: data appended meanwhile by others is
// seen, and only bytes free of others' write locks are kept (record locks
// on every read, flock locks when a look is due). Returns 0 or a DOS error
// code; 0 bytes read means the end of file.
uint16_t ReadAt(OpenFile& file, uint8_t* into, size_t capacity, size_t* got) {
  *got = 0;
  ssize_t read;
  do {
    read = pread(file.fd, into, capacity, file.position);
  } while (read < 0 && errno == EINTR);
  if (read < 0) return DosErrorFromErrno(errno);
  if (read == 0) return 0;
  if (!file.flockLooks.ClearFor(file.fd, read)) return kDosAccessDenied;
  const off_t freeBytes = ReadableBytes(file.fd, file.position, read);
  if (freeBytes == 0) return kDosAccessDenied;
  file.flockLooks.Read(freeBytes);
  *got = size_t(freeBytes);
  return 0;
}

// Writes at `position`; a FIFO, terminal or socket, which has no
// position, is written in sequence.
ssize_t PutAt(int fd, const uint8_t* bytes, size_t count, off_t position) {
  const ssize_t put = pwrite(fd, bytes, count, position);
  if (put >= 0 || errno != ESPIPE) return put;
  return write(fd, bytes, count);
}

}  // namespace

template <>
uint16_t FileCalls<OpenFile>::ReadAt(OpenFile& file, uint8_t* into,
                                     size_t capacity, size_t* got) {
  return platform::ReadAt(file, into, capacity, got);
}

template <>
uint16_t FileCalls<OpenFile>::PutAt(OpenFile& file, const uint8_t* bytes,
                                    uint16_t count, uint16_t* put) {
  ssize_t wrote;
  do {
    wrote = platform::PutAt(file.fd, bytes, count, file.position);
  } while (wrote < 0 && errno == EINTR);
  if (wrote < 0) return DosErrorFromErrno(errno);
  *put = uint16_t(wrote);
  return 0;
}

template <>
uint16_t FileCalls<OpenFile>::Size(const OpenFile& file, int64_t* size) {
  struct stat info;
  if (fstat(file.fd, &info) != 0) return DosErrorFromErrno(errno);
  *size = info.st_size;
  return 0;
}

template <>
uint16_t FileCalls<OpenFile>::Close(OpenFile& file) {
  const int fd = file.fd;
  file.fd = -1;
  file.flockLooks.Closed();
  // On Linux the descriptor is gone even when close reports EINTR.
  if (close(fd) != 0 && errno != EINTR) return DosErrorFromErrno(errno);
  return 0;
}

PosixFiles& TheOpenFiles() { return openFiles; }

bool CanAdopt(int fd) {
  return fd >= 0 && fd <= kHighestHandle && openFiles.HasFreeSlot();
}

uint16_t Adopt(int fd) {
  OpenFile& file = openFiles.Open(openFiles.FreeSlotIndex(), uint16_t(fd));
  file.fd = fd;
  file.flockLooks.Opened();  // the open looked for others' locks
  return uint16_t(fd);
}

}  // namespace logtally::platform
