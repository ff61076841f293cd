// The POSIX side of the open files (open_files.h). A handle is the file
// descriptor itself. Reads go through pread at the handle's position and
// stop before bytes that another process holds under a write lock (a read
// that starts on such bytes fails with access denied); writes go through
// pwrite, or in sequence on a FIFO or another file without positions.
#pragma once

#include <cstdint>

#include "platform/open_files.h"
#include "platform/posix/posix_locks.h"

namespace logtally::platform {

struct OpenFile : OpenFileSlot {
  int fd = -1;
  FlockLooks flockLooks;
};

// The system's calls (open_files.h), defined in the .cc file.
template <>
uint16_t FileCalls<OpenFile>::ReadAt(OpenFile& file, uint8_t* into,
                                     size_t capacity, size_t* got);
template <>
uint16_t FileCalls<OpenFile>::PutAt(OpenFile& file, const uint8_t* bytes,
                                    uint16_t count, uint16_t* put);
template <>
uint16_t FileCalls<OpenFile>::Size(const OpenFile& file, int64_t* size);
template <>
uint16_t FileCalls<OpenFile>::Close(OpenFile& file);

using PosixFiles = OpenFiles<OpenFile>;

// The process's one table.
PosixFiles& TheOpenFiles();

// True when `fd` can become a handle: a slot is free and the number fits.
bool CanAdopt(int fd);
// Makes `fd` (opened by the caller, CanAdopt true) a handle at position 0.
uint16_t Adopt(int fd);

}  // namespace logtally::platform
