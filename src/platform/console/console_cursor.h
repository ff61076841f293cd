// The cursor of a DOS-style text screen: where the next character lands, with
// wrapping at the right edge and scrolling at the bottom.
#pragma once

namespace logtally::platform {

class ConsoleCursor {
 public:
  // A screen of `width` columns and `height` rows (each at least 1), with the
  // cursor in column 1 of row 1.
  ConsoleCursor(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Column() const { return column_; }
  int Row() const { return row_; }

  bool Contains(int column, int row) const;
  // Moves to a position the screen contains; others are ignored.
  void MoveTo(int column, int row);
  void Home() { MoveTo(1, 1); }
  void CarriageReturn() { column_ = 1; }
  // Moves down one row in the same column; returns true when the cursor was
  // on the last row and the screen scrolls up instead.
  bool LineFeed();
  // Steps past a character just placed under the cursor, wrapping to the next
  // row after the last column; returns true when that scrolls the screen.
  bool Advance();

 private:
  int width_;
  int height_;
  int column_ = 1;
  int row_ = 1;
};

}  // namespace logtally::platform
