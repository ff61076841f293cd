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

// Refills the buffer from the position: data appended meanwhile by others
// is seen, and only bytes free of others' write locks are kept (record
// locks on every refill, flock locks when a look is due). Returns 0 or a
// DOS error code; an empty buffer afterwards means the end of file.
uint16_t Fill(OpenFile& file) {
  file.bufferLength = 0;
  ssize_t got;
  do {
    got = pread(file.fd, file.buffer, kReadAheadBytes, file.position);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return DosErrorFromErrno(errno);
  if (got == 0) return 0;
  if (!file.flockLooks.ClearFor(file.fd, got)) return kDosAccessDenied;
  const off_t freeBytes = ReadableBytes(file.fd, file.position, got);
  if (freeBytes == 0) return kDosAccessDenied;
  file.flockLooks.Read(freeBytes);
  file.bufferStart = file.position;
  file.bufferLength = size_t(freeBytes);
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
uint16_t FileCalls<OpenFile>::Fill(OpenFile& file) {
  return platform::Fill(file);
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
