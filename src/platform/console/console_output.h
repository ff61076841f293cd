// The bytes a console sends, gathered in a fixed buffer and handed to its
// sink in blocks; the first sink failure is kept and later output dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/console/console_sink.h"

namespace logtally::platform {

class ConsoleOutput {
 public:
  explicit ConsoleOutput(ByteSink& sink) : sink_(sink) {}

  // A screen byte, as its code page 437 character in UTF-8.
  void Glyph(uint8_t byte);
  // Bytes sent as they are: line ends and escape sequences.
  void Raw(std::string_view text);
  // A non-negative number in decimal digits.
  void Number(int value);
  // Hands the gathered bytes to the sink; returns Error().
  uint16_t Send();
  // 0, or the DOS error code of the first sink failure.
  uint16_t Error() const { return error_; }

 private:
  static constexpr size_t kCapacity = 1024;

  void MakeRoom(size_t count);

  ByteSink& sink_;
  uint8_t buffer_[kCapacity];
  size_t length_ = 0;
  uint16_t error_ = 0;
};

}  // namespace logtally::platform
