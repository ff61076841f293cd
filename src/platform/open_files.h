// The open files behind DOS handles, kept alike on every system: a fixed
// table of slots, each with the DOS file position and the bytes read ahead
// from it. A DOS read moves at most a record; serving records from a large
// buffer, as DOS served them from its disk buffers, saves a system call per
// record. Reads and writes name their file offset, so buffering never moves
// the position that the program sees. The system gives the calls on its
// files; nothing here touches the operating system.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace logtally::platform {

inline constexpr size_t kReadAheadBytes = size_t{64} * 1024;
inline constexpr int kOpenFileSlots = 8;

struct ReadAhead {
  int64_t position = 0;     // the DOS file position
  int64_t bufferStart = 0;  // file offset of buffer[0]
  size_t bufferLength = 0;
  uint8_t buffer[kReadAheadBytes];

  // Back to the start of a file just opened, nothing read ahead.
  void Restart() {
    position = 0;
    bufferStart = 0;
    bufferLength = 0;
  }

  // Bytes of the buffer from the position on.
  size_t Buffered() const {
    const int64_t end = bufferStart + static_cast<int64_t>(bufferLength);
    if (position < bufferStart || position >= end) return 0;
    return static_cast<size_t>(end - position);
  }
};

// A read that asks for at least this much while nothing is read ahead goes
// straight into the reader's buffer: a copy through the read-ahead would
// cost more than the system call it saves.
inline constexpr size_t kDirectReadBytes = kReadAheadBytes / 2;

// Copies up to `count` bytes from the position on into `out`. When the
// buffer is used up, `readAt(into, capacity, &got)` reads up to `capacity`
// bytes at the position into `into`, the read-ahead or, for a large read,
// `out` itself, and returns 0 or a DOS error code (with nothing read); 0
// bytes read is the end of the file. An error after some bytes were
// copied ends the read with those bytes.
template <typename ReadAt>
DosCall ReadThrough(ReadAhead& ahead, uint8_t* out, uint16_t count,
                    ReadAt readAt) {
  uint16_t done = 0;
  while (done < count) {
    const size_t wanted = count - done;
    if (ahead.Buffered() == 0) {
      const bool direct = wanted >= kDirectReadBytes;
      uint8_t* const into = direct ? out + done : ahead.buffer;
      ahead.bufferLength = 0;
      size_t got = 0;
      const uint16_t error =
          readAt(into, direct ? wanted : kReadAheadBytes, &got);
      if (error != 0 && done == 0) return {false, error};
      if (error != 0 || got == 0) break;
      if (direct) {
        ahead.position += static_cast<int64_t>(got);
        done = static_cast<uint16_t>(done + got);
        continue;
      }
      ahead.bufferStart = ahead.position;
      ahead.bufferLength = got;
    }
    const size_t take = std::min<size_t>(wanted, ahead.Buffered());
    std::memcpy(out + done, ahead.buffer + (ahead.position - ahead.bufferStart),
                take);
    ahead.position += static_cast<int64_t>(take);
    done = static_cast<uint16_t>(done + take);
  }
  return {true, done};
}

// One slot of the table; a system's open file derives from it.
struct OpenFileSlot : ReadAhead {
  bool open = false;
  uint16_t handle = 0;
};

// The system's calls on its open file `File` (an OpenFileSlot with the
// system's own file), which each system defines for its File. Each gives 0
// or a DOS error code.
template <typename File>
struct FileCalls {
  // Reads up to `capacity` bytes at the position into `into`, without
  // moving it; `*got` says how many, 0 at the end of the file.
  static uint16_t ReadAt(File& file, uint8_t* into, size_t capacity,
                         size_t* got);
  // Writes at the position; `*put` says how many bytes went.
  static uint16_t PutAt(File& file, const uint8_t* bytes, uint16_t count,
                        uint16_t* put);
  static uint16_t Size(const File& file, int64_t* size);
  static uint16_t Close(File& file);
};

// The table and the DOS calls on its handles.
template <typename File>
class OpenFiles {
 public:
  using Calls = FileCalls<File>;

  bool HasFreeSlot() const { return FreeSlotIndex() >= 0; }
  // Where the next file goes (HasFreeSlot true): the system may number its
  // handle by it.
  int FreeSlotIndex() const {
    for (int i = 0; i < kOpenFileSlots; ++i) {
      if (!files_[i].open) return i;
    }
    return -1;
  }
  // Opens the slot at `index` as `handle`, at position 0, and gives it to
  // the system to fill in its own file.
  File& Open(int index, uint16_t handle) {
    File& file = files_[index];
    file.open = true;
    file.handle = handle;
    file.Restart();
    return file;
  }

  // Reads up to `count` bytes at the position, fewer only where ReadAt
  // stops (the end of the file, or bytes another process holds).
  DosCall Read(uint16_t handle, uint8_t* buffer, uint16_t count) {
    File* file = Find(handle);
    if (file == nullptr) return Fail(kDosInvalidHandle);
    return ReadThrough(*file, buffer, count,
                       [file](uint8_t* into, size_t capacity, size_t* got) {
                         return Calls::ReadAt(*file, into, capacity, got);
                       });
  }

  // Writes all `count` bytes at the position or fails; a count of 0
  // writes nothing.
  DosCall Write(uint16_t handle, const uint8_t* buffer, uint16_t count) {
    File* file = Find(handle);
    if (file == nullptr) return Fail(kDosInvalidHandle);
    file->bufferLength = 0;  // the buffer may hold the bytes written over
    uint16_t done = 0;
    while (done < count) {
      uint16_t put = 0;
      const uint16_t error = Calls::PutAt(
          *file, buffer + done, static_cast<uint16_t>(count - done), &put);
      if (error != 0) return Fail(error);
      if (put == 0) return Fail(kDosDiskFull);
      file->position += put;
      done = static_cast<uint16_t>(done + put);
    }
    return {true, done};
  }

  DosCall Seek(uint16_t handle, int32_t offset, uint8_t method,
               int32_t* position) {
    File* file = Find(handle);
    if (file == nullptr) return Fail(kDosInvalidHandle);
    if (method > kSeekFromEnd) return Fail(kDosInvalidFunction);
    int64_t base = 0;
    if (method == kSeekFromCurrent) base = file->position;
    if (method == kSeekFromEnd) {
      const uint16_t error = Calls::Size(*file, &base);
      if (error != 0) return Fail(error);
    }
    const int64_t target = base + offset;
    if (target < 0 || target > INT32_MAX) return Fail(kDosInvalidParameter);
    file->position = target;
    file->bufferLength = 0;  // the next read fetches fresh data
    *position = static_cast<int32_t>(target);
    return {true, static_cast<uint16_t>(target & 0xFFFF)};
  }

  // Closes the file; the handle is free again even when the close fails.
  DosCall Close(uint16_t handle) {
    File* file = Find(handle);
    if (file == nullptr) return Fail(kDosInvalidHandle);
    file->open = false;
    const uint16_t error = Calls::Close(*file);
    return error == 0 ? DosCall{true, 0} : Fail(error);
  }

 private:
  static DosCall Fail(uint16_t code) { return {false, code}; }

  File* Find(uint16_t handle) {
    for (File& file : files_) {
      if (file.open && file.handle == handle) return &file;
    }
    return nullptr;
  }

  File files_[kOpenFileSlots];
};

}  // namespace logtally::platform
