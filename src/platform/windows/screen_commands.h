// The escape sequences that the terminal console sends (clear, cursor
// position, erase to the end of the line) read back as commands, so that a
// Windows console window can be driven through the console API, which every
// Windows console and wine's carry out alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/console/console_sink.h"
#include "platform/windows/windows_text.h"

namespace logtally::platform {

// What a console window is told to do. Each returns 0 or a DOS error code.
class ScreenCommands {
 public:
  virtual ~ScreenCommands() = default;
  // Shows text at the cursor and moves it on; a line feed moves the cursor
  // to the start of the next row, scrolling at the bottom.
  virtual uint16_t Text(const wchar_t* units, size_t count) = 0;
  virtual uint16_t ClearWindow() = 0;
  // Positions count from 1, from the top left of the visible window.
  virtual uint16_t MoveCursor(int column, int row) = 0;
  virtual uint16_t EraseToEndOfLine() = 0;
};

// A byte sink that reads UTF-8 text with the sequences ESC [ 2 J,
// ESC [ row ; column H (ESC [ H for 1;1) and ESC [ K, and hands them on as
// commands; other sequences are dropped. Text and sequences may be cut
// anywhere between two Put calls.
class ScreenCommandSink final : public ByteSink {
 public:
  explicit ScreenCommandSink(ScreenCommands& commands) : commands_(commands) {}
  uint16_t Put(const uint8_t* bytes, size_t count) override;

 private:
  static constexpr size_t kTextBytes = 256;
  static constexpr int kMostParameters = 2;

  enum class State { kText, kEscape, kSequence };

  uint16_t TakeText(uint8_t byte);
  uint16_t SendText();
  void TakeParameter(uint8_t byte);
  uint16_t Finish(uint8_t finalByte);

  ScreenCommands& commands_;
  Utf8ToUtf16 decoder_;
  State state_ = State::kText;
  uint8_t text_[kTextBytes];
  size_t length_ = 0;
  int parameters_[kMostParameters] = {};
  int count_ = 0;  // parameters begun
};

}  // namespace logtally::platform
