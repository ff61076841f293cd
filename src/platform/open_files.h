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

// Copies up to `count` bytes from the position on into `out`. When the
// buffer is used up, `refill(wanted)` reads ahead again from the position
// (setting bufferStart and bufferLength) and returns 0 or a DOS error
// code; an empty buffer after it is the end of the file. An error after
// some bytes were copied ends the read with those bytes.
template <typename Refill>
DosCall ReadThrough(ReadAhead& ahead, uint8_t* out, uint16_t count,
                    Refill refill) {
  uint16_t done = 0;
  while (done < count) {
    if (ahead.Buffered() == 0) {
      const uint16_t error = refill(static_cast<uint16_t>(count - done));
      if (error != 0 && done == 0) return {false, error};
      if (error != 0 || ahead.bufferLength == 0) break;
    }
    const size_t take = std::min<size_t>(count - done, ahead.Buffered());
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
  // Reads ahead from the position; an empty buffer afterwards is the end.
  static uint16_t Fill(File& file);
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

  // Reads up to `count` bytes at the position, fewer only where Fill
  // stops (the end of the file, or bytes another process holds).
  DosCall Read(uint16_t handle, uint8_t* buffer, uint16_t count) {
    File* file = Find(handle);
    if (file == nullptr) return Fail(kDosInvalidHandle);
    return ReadThrough(*file, buffer, count,
                       [file](uint16_t) { return Calls::Fill(*file); });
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
