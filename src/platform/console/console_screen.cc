/*
 * Models a text screen as a cursor and one vector of cells, row after row. Text is written at the
 * cursor, and the cells scroll when the cursor reports leaving the last row. Clears and scrolls
 * are noted until a painter takes the notes, which resets them.
 */
#include "platform/console/console_screen.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "base/byte_scan.h"
#include "base/dos_text.h"

namespace logtally::platform {

namespace {
constexpr uint8_t kBlank = ' ';
}  // namespace

ConsoleScreen::ConsoleScreen(int width, int height)
    : cursor_(width, height),
      cells_(static_cast<size_t>(cursor_.Width()) *
                 static_cast<size_t>(cursor_.Height()),
             kBlank) {}

const uint8_t* ConsoleScreen::Row(int row) const {
  return cells_.data() +
         static_cast<size_t>(row - 1) * static_cast<size_t>(Width());
}

void ConsoleScreen::Clear() {
  std::fill(cells_.begin(), cells_.end(), kBlank);
  cursor_.Home();
  cleared_ = true;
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
  // Rows and columns count from 1: at width 80, row 2, column 3 is cell 1 * 80 + 2 = 82.
  size_t cell =
      static_cast<size_t>(cursor_.Row() - 1) * static_cast<size_t>(Width()) +
      static_cast<size_t>(cursor_.Column() - 1);
  cells_[cell] = byte == 0 ? kBlank : byte;
  if (cursor_.Advance()) Scroll();
}

void ConsoleScreen::PutBytes(const uint8_t* bytes, size_t count) {
  while (count > 0) {
    size_t run = FindEitherByte(bytes, count, kCarriageReturn, kLineFeed);
    // Cells before the last column take text without wrapping.
    size_t room = static_cast<size_t>(Width() - cursor_.Column());
    // At width 10 and column 8, room is 2: of "abcd", 'a' and 'b' are copied here, 'c' fills
    // column 10 through Put and wraps, and 'd' starts the next round.
    size_t direct = run < room ? run : room;
    uint8_t* cells =
        cells_.data() +
        static_cast<size_t>(cursor_.Row() - 1) * static_cast<size_t>(Width()) +
        static_cast<size_t>(cursor_.Column() - 1);
    for (size_t i = 0; i < direct; ++i) {
      cells[i] = bytes[i] == 0 ? kBlank : bytes[i];
    }
    cursor_.MoveTo(cursor_.Column() + static_cast<int>(direct), cursor_.Row());
    size_t put = direct;
    // The byte that wraps, or the CR or LF that ends the run.
    if (put < count) Put(bytes[put++]);
    bytes += put;
    count -= put;
  }
}

bool ConsoleScreen::TakeCleared() { return std::exchange(cleared_, false); }

int ConsoleScreen::TakeScrolls() { return std::exchange(scrolls_, 0); }

void ConsoleScreen::Scroll() {
  auto rowLength = static_cast<std::ptrdiff_t>(Width());
  std::copy(cells_.begin() + rowLength, cells_.end(), cells_.begin());
  std::fill(cells_.end() - rowLength, cells_.end(), kBlank);
  // Capped at the height, where no old row is left to shift; a painter then has to repaint every
  // row anyway.
  if (scrolls_ < Height()) ++scrolls_;
}

}  // namespace logtally::platform
