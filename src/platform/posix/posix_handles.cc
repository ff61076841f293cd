#include "platform/posix/posix_handles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/posix/errno_to_dos.h"
#include "platform/posix/posix_locks.h"
#include "platform/read_ahead.h"

namespace logtally::platform {

static_assert(sizeof(off_t) >= 8,
              "caller logs past 2 GiB need 64-bit file offsets "
              "(_FILE_OFFSET_BITS=64 on 32-bit Linux)");

namespace {

constexpr int kOpenFileSlots = 8;
constexpr int kHighestHandle = 0xFFFE;  // 0xFFFF means "no handle"

struct OpenFile : ReadAhead {
  int fd = -1;
  FlockLooks flockLooks;
};

OpenFile openFiles[kOpenFileSlots];

DosCall Fail(uint16_t code) { return {false, code}; }
DosCall FailErrno() { return Fail(DosErrorFromErrno(errno)); }

OpenFile* Find(uint16_t handle) {
  for (OpenFile& file : openFiles) {
    if (file.fd >= 0 && file.fd == handle) return &file;
  }
  return nullptr;
}

OpenFile* FreeSlot() {
  for (OpenFile& file : openFiles) {
    if (file.fd < 0) return &file;
  }
  return nullptr;
}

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

// Where `method` puts `offset`, or -1 with errno set.
off_t SeekTarget(const OpenFile& file, int32_t offset, uint8_t method) {
  off_t base = 0;
  if (method == kSeekFromCurrent) base = file.position;
  if (method == kSeekFromEnd) {
    struct stat info;
    if (fstat(file.fd, &info) != 0) return -1;
    base = info.st_size;
  }
  const off_t target = base + offset;
  if (target < 0 || target > INT32_MAX) {
    errno = EINVAL;
    return -1;
  }
  return target;
}

}  // namespace

bool CanAdopt(int fd) {
  return fd >= 0 && fd <= kHighestHandle && FreeSlot() != nullptr;
}

uint16_t Adopt(int fd) {
  OpenFile& file = *FreeSlot();
  file.fd = fd;
  file.Restart();
  file.flockLooks.Opened();  // the open looked for others' locks
  return uint16_t(fd);
}

DosCall ReadHandle(uint16_t handle, uint8_t* buffer, uint16_t count) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return Fail(kDosInvalidHandle);
  return ReadThrough(*file, buffer, count,
                     [file](uint16_t) { return Fill(*file); });
}

DosCall WriteHandle(uint16_t handle, const uint8_t* buffer, uint16_t count) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return Fail(kDosInvalidHandle);
  file->bufferLength = 0;  // the buffer may hold the bytes written over
  uint16_t done = 0;
  while (done < count) {
    const ssize_t put =
        PutAt(file->fd, buffer + done, count - done, file->position);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return FailErrno();
    if (put == 0) return Fail(DosErrorFromErrno(ENOSPC));
    file->position += put;
    done += uint16_t(put);
  }
  return {true, done};
}

DosCall SeekHandle(uint16_t handle, int32_t offset, uint8_t method,
                   int32_t* position) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return Fail(kDosInvalidHandle);
  if (method > kSeekFromEnd) return Fail(kDosInvalidFunction);
  const off_t target = SeekTarget(*file, offset, method);
  if (target < 0) return FailErrno();
  file->position = target;
  file->bufferLength = 0;  // the next read fetches fresh data
  *position = int32_t(target);
  return {true, uint16_t(target & 0xFFFF)};
}

DosCall CloseHandle(uint16_t handle) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return Fail(kDosInvalidHandle);
  const int fd = file->fd;
  file->fd = -1;
  file->flockLooks.Closed();
  // On Linux the descriptor is gone even when close reports EINTR.
  if (close(fd) != 0 && errno != EINTR) return FailErrno();
  return {true, 0};
}

}  // namespace logtally::platform
