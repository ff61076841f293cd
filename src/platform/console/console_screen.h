// The character cells of a DOS-style text screen and its cursor, with a note
// of the clears and scrolls since a painter last caught up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/console/console_cursor.h"

namespace logtally::platform {

class ConsoleScreen {
 public:
  // A blank screen, marked as cleared.
  ConsoleScreen(int width, int height);

  const ConsoleCursor& Cursor() const { return cursor_; }
  int Width() const { return cursor_.Width(); }
  int Height() const { return cursor_.Height(); }
  // The `width` cells of `row` (from 1), one code page 437 byte each.
  const uint8_t* Row(int row) const;

  void Clear();
  void MoveTo(int column, int row) { cursor_.MoveTo(column, row); }
  // CR and LF move the cursor; every other byte fills the cell under it
  // (byte 0 as a blank) and the cursor steps on.
  void Put(uint8_t byte);
  // Puts `count` bytes, as Put does one by one; runs of text that end
  // before the last column are copied at once.
  void PutBytes(const uint8_t* bytes, size_t count);

  // Whether the screen was cleared since the last call.
  bool TakeCleared();
  // How many rows the screen scrolled up since the last call (or the clear).
  int TakeScrolls();

 private:
  void Scroll();

  ConsoleCursor cursor_;
  std::vector<uint8_t> cells_;
  bool cleared_ = true;
  int scrolls_ = 0;
};

}  // namespace logtally::platform
