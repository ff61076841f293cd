// The screen commands carried out on a Windows console window through the
// console API, in UTF-16, relative to the part of the buffer in view.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/windows/screen_commands.h"

namespace logtally::platform {

class ConsoleWindowCommands final : public ScreenCommands {
 public:
  explicit ConsoleWindowCommands(void* handle) : handle_(handle) {}

  uint16_t Text(const wchar_t* units, size_t count) override;
  uint16_t ClearWindow() override;
  uint16_t MoveCursor(int column, int row) override;
  uint16_t EraseToEndOfLine() override;

 private:
  // Blanks `count` cells from `column`, `row` (0-based buffer coordinates) in
  // the colours of the text.
  uint16_t Blank(int column, int row, int count);

  void* handle_;
};

}  // namespace logtally::platform
