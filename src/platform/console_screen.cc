/*
 * Keeps a text screen in memory as one byte per cell, row after row. The cursor decides where each
 * byte goes and reports when the screen must scroll. Clears and scrolls are also noted until a
 * caller takes them, which resets the note.
 */
#include "platform/console_screen.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace logtally::platform {

namespace {
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;
}  // namespace

ConsoleScreen::ConsoleScreen(int width, int height)
    : cursor_(width, height),
      cells_(static_cast<size_t>(cursor_.width()) *
                 static_cast<size_t>(cursor_.height()),
             kBlank) {}

const uint8_t* ConsoleScreen::Row(int row) const {
  return cells_.data() + static_cast<size_t>(row - 1) * width();
}

void ConsoleScreen::Clear() {
  std::fill(cells_.begin(), cells_.end(), kBlank);
  cursor_.Home();
  cleared_ = true;
  // A clear wipes whatever the pending scrolls had moved, so they no longer count.
  scrolls_ = 0;
}

void ConsoleScreen::Put(uint8_t byte) {
  if (byte == kCarriageReturn) {
    cursor_.CarriageReturn();
    return;
  }
  if (byte == kLineFeed) {
    if (cursor_.LineFeed()) Scroll();
    return;
  }
  size_t cell = static_cast<size_t>(cursor_.row() - 1) * width() +
                static_cast<size_t>(cursor_.column() - 1);
  cells_[cell] = byte == 0 ? kBlank : byte;
  if (cursor_.Advance()) Scroll();
}

bool ConsoleScreen::TakeCleared() { return std::exchange(cleared_, false); }

int ConsoleScreen::TakeScrolls() { return std::exchange(scrolls_, 0); }

void ConsoleScreen::Scroll() {
  auto rowLength = static_cast<std::ptrdiff_t>(width());
  std::copy(cells_.begin() + rowLength, cells_.end(), cells_.begin());
  std::fill(cells_.end() - rowLength, cells_.end(), kBlank);
  // After height() scrolls no earlier row is left, so counting further would add nothing.
  if (scrolls_ < height()) ++scrolls_;
}

}  // namespace logtally::platform
