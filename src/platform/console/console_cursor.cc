/*
 * Keeps a 1-based position within a fixed screen size and reports when the caller must scroll its
 * cells; the row then stays the last one.
 */
#include "platform/console/console_cursor.h"

#include <algorithm>

namespace logtally::platform {

ConsoleCursor::ConsoleCursor(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

bool ConsoleCursor::Contains(int column, int row) const {
  return column >= 1 && column <= width_ && row >= 1 && row <= height_;
}

void ConsoleCursor::MoveTo(int column, int row) {
  if (!Contains(column, row)) return;
  column_ = column;
  row_ = row;
}

bool ConsoleCursor::LineFeed() {
  if (row_ == height_) return true;
  ++row_;
  return false;
}

bool ConsoleCursor::Advance() {
  // At width 10, column 9 steps to 10 without wrapping; the next step wraps.
  if (column_ < width_) {
    ++column_;
    return false;
  }
  column_ = 1;
  return LineFeed();
}

}  // namespace logtally::platform
