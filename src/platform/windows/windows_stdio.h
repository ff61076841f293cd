// Output to the standard Win32 handles: a file or pipe takes the bytes as
// they are (UTF-8 text), a console window takes them as UTF-16 through the
// console API, where the console keeps its screen in place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/console/console_sink.h"
#include "platform/platform.h"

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

// Standard output as a file or pipe, as the console's plain transcript
// writes it.
ByteSink& StandardOutput();

// The screen drawn on the console window of standard output, made on the
// first call at the window's visible size; nullptr where standard output is
// no console window.
Console* ConsoleWindowScreen();

}  // namespace logtally::platform
