// The open files behind DOS handles. Each handle is the file descriptor
// itself and owns one slot of a fixed table, with a read-ahead buffer: a DOS
// read moves at most a record of bytes, and serving those from a large
// buffer, as DOS served them from its disk buffers, saves a system call and
// a lock probe per record. Reads and writes go through pread/pwrite at the
// handle's own logical position, so buffering never moves the position that
// the program sees.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace logtally::platform {

// True when `fd` can become a handle: a slot is free and the number fits.
bool CanAdopt(int fd);
// Makes `fd` (opened by the caller, CanAdopt true) a handle at position 0.
uint16_t Adopt(int fd);

// Reads up to `count` bytes at the position, fewer only at the end of the
// file or before bytes that another process holds under a write lock; a
// read that starts on such bytes fails with access denied.
DosCall ReadHandle(uint16_t handle, uint8_t* buffer, uint16_t count);
// Writes all `count` bytes at the position (in sequence, on a FIFO or
// another file without positions) or fails; a count of 0 writes nothing.
DosCall WriteHandle(uint16_t handle, const uint8_t* buffer, uint16_t count);
DosCall SeekHandle(uint16_t handle, int32_t offset, uint8_t method,
                   int32_t* position);
// Closes the file; the handle is free again even when close reports an error.
DosCall CloseHandle(uint16_t handle);

}  // namespace logtally::platform
