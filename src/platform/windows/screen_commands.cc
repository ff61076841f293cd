/*
 * Sorts incoming bytes with a three-state machine: text gathers in a buffer, ESC [ opens a
 * sequence, and its final byte picks the command. Gathered text goes out before a sequence begins,
 * so commands keep the order of the bytes. State, parameters and decoder outlast a Put call, which
 * lets a cut sequence or character continue in the next one.
 */
#include "platform/windows/screen_commands.h"

namespace logtally::platform {

namespace {
constexpr uint8_t kEscape = 0x1B;
constexpr int kLargestParameter = 9999;
}  // namespace

uint16_t ScreenCommandSink::Put(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = bytes[i];
    uint16_t error = 0;
    if (state_ == State::kText) {
      error = TakeText(byte);
    } else if (state_ == State::kEscape) {
      // After ESC, a byte other than '[' is dropped with it and text resumes.
      state_ = byte == '[' ? State::kSequence : State::kText;
      parameters_[0] = parameters_[1] = 0;
      count_ = 0;
    } else if ((byte >= '0' && byte <= '9') || byte == ';') {
      TakeParameter(byte);
    } else {
      state_ = State::kText;
      error = Finish(byte);
    }
    if (error != 0) return error;
  }
  return SendText();
}

uint16_t ScreenCommandSink::TakeText(uint8_t byte) {
  if (byte == kEscape) {
    state_ = State::kEscape;
    return SendText();
  }
  text_[length_++] = byte;
  // Sending when full keeps the next index inside the buffer.
  return length_ == kTextBytes ? SendText() : 0;
}

uint16_t ScreenCommandSink::SendText() {
  if (length_ == 0) return 0;
  wchar_t units[Utf8ToUtf16::MostUnits(kTextBytes)];
  const size_t count = decoder_.Convert(text_, length_, units);
  length_ = 0;
  // Bytes that only begin a character give no units yet.
  return count == 0 ? 0 : commands_.Text(units, count);
}

void ScreenCommandSink::TakeParameter(uint8_t byte) {
  if (count_ == 0) count_ = 1;
  if (byte == ';') {
    ++count_;
    return;
  }
  // Parameters past the second are read over without being stored.
  if (count_ > kMostParameters) return;
  int& value = parameters_[count_ - 1];
  value = value * 10 + (byte - '0');
  // Capped after each digit, so a long number cannot overflow.
  if (value > kLargestParameter) value = kLargestParameter;
}

uint16_t ScreenCommandSink::Finish(uint8_t finalByte) {
  switch (finalByte) {
    case 'J':
      return parameters_[0] == 2 ? commands_.ClearWindow() : 0;
    case 'H':
      // The sequence puts the row first: 9;1 is column 1, row 9. A missing or zero parameter
      // counts as 1.
      return commands_.MoveCursor(parameters_[1] > 0 ? parameters_[1] : 1,
                                  parameters_[0] > 0 ? parameters_[0] : 1);
    case 'K':
      return parameters_[0] == 0 ? commands_.EraseToEndOfLine() : 0;
    default:
      return 0;
  }
}

}  // namespace logtally::platform
