// The Windows side of the open files (open_files.h). DOS gives handles 0 to
// 4 to its standard devices, so a file's handle is 5 plus its slot. Reads
// and writes name their offset (OVERLAPPED); a read over bytes that another
// process holds under an exclusive LockFileEx lock fails with access
// denied, checked here too since wine, unlike Windows, lets such reads pass.
#pragma once

#include <cstdint>

#include "platform/open_files.h"

namespace logtally::platform {

struct OpenFile : OpenFileSlot {
  void* file = nullptr;  // the Win32 HANDLE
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

using WindowsFiles = OpenFiles<OpenFile>;

// The process's one table.
WindowsFiles& TheOpenFiles();

// True when a slot is free for one more open file.
bool CanAdoptFile();
// Makes `file` (a Win32 HANDLE opened by the caller; CanAdoptFile true) a DOS
// handle at position 0.
uint16_t AdoptFile(void* file);

}  // namespace logtally::platform
