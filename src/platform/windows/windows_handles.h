// The open files behind DOS handles on Windows. Each handle owns one slot of
// a fixed table, holding the Win32 file handle, the DOS file position and a
// read-ahead buffer: a DOS read moves at most a record of bytes, and serving
// those from a large buffer, as DOS served them from its disk buffers, saves
// a system call per record. Reads and writes name their file offset, so
// buffering never moves the position that the program sees.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace logtally::platform {

// True when a slot is free for one more open file.
bool CanAdoptFile();
// Makes `file` (a Win32 HANDLE opened by the caller; CanAdoptFile true) a DOS
// handle at position 0.
uint16_t AdoptFile(void* file);

// Reads up to `count` bytes at the position, fewer only at the end of the
// file; a read over bytes that another process holds under an exclusive
// LockFileEx lock fails with access denied (checked here too, since wine,
// unlike Windows, lets such reads pass).
DosCall ReadDosHandle(uint16_t handle, uint8_t* buffer, uint16_t count);
// Writes all `count` bytes at the position or fails; a count of 0 writes
// nothing.
DosCall WriteDosHandle(uint16_t handle, const uint8_t* buffer, uint16_t count);
DosCall SeekDosHandle(uint16_t handle, int32_t offset, uint8_t method,
                      int32_t* position);
// Closes the file; the handle is free again even when the close fails.
DosCall CloseDosHandle(uint16_t handle);

}  // namespace logtally::platform
