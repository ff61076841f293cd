/*
 * Glyph, Raw and Number all fill one buffer, which empties through Send, either on request or when
 * MakeRoom finds too little space left.
 */
#include "platform/console/console_output.h"

#include <algorithm>
#include <cstring>

#include "base/cp437.h"

namespace logtally::platform {

void ConsoleOutput::Glyph(uint8_t byte) {
  // Reserves the longest encoding first, so no character is split between two blocks.
  MakeRoom(kCp437MaxUtf8Length);
  AppendCp437Utf8(byte, buffer_, kCapacity, &length_);
}

void ConsoleOutput::Raw(std::string_view text) {
  while (!text.empty()) {
    MakeRoom(1);
    size_t count = std::min(text.size(), kCapacity - length_);
    std::memcpy(buffer_ + length_, text.data(), count);
    length_ += count;
    text.remove_prefix(count);
  }
}

void ConsoleOutput::Number(int value) {
  char digits[12];
  size_t count = 0;
  unsigned rest = value < 0 ? 0u : static_cast<unsigned>(value);
  do {
    // Digits fill from the end: 25 puts '5' in digits[11], then '2' in digits[10].
    digits[sizeof digits - 1 - count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  Raw(std::string_view(digits + sizeof digits - count, count));
}

uint16_t ConsoleOutput::Send() {
  if (length_ > 0 && error_ == 0) error_ = sink_.Put(buffer_, length_);
  // Emptied even after a failure, so Raw's loop still gets room and ends.
  length_ = 0;
  return error_;
}

void ConsoleOutput::MakeRoom(size_t count) {
  if (kCapacity - length_ < count) Send();
}

}  // namespace logtally::platform
