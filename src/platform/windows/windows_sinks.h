// Output to Win32 handles: a file or pipe takes the bytes as they are (UTF-8
// text), a console window takes them as UTF-16 through the console API.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/console/console_sink.h"

namespace logtally::platform {

// Writes every byte to a file, pipe or device handle.
class FileSink final : public ByteSink {
 public:
  explicit FileSink(void* handle) : handle_(handle) {}
  uint16_t Put(const uint8_t* bytes, size_t count) override;

 private:
  void* handle_;
};

// True when `handle` is a console window.
bool IsConsoleWindow(void* handle);

// Writes `count` bytes of text to the standard handle `which`
// (STD_OUTPUT_HANDLE or STD_ERROR_HANDLE), through the sink that suits it.
// Returns 0 or a DOS error code.
uint16_t PutToStandardHandle(uint32_t which, const uint8_t* bytes,
                             size_t count);

}  // namespace logtally::platform
