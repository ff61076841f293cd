// A model of a UTF-8 terminal for tests: it takes the bytes a console sent
// and shows the screen they produce, noting anything a terminal would not
// take as intended (control characters, unknown escape sequences, bad UTF-8,
// a character written in the last cell of the last row).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace logtally::platform {

class FakeTerminal {
 public:
  FakeTerminal(int width, int height);

  // Acts on `bytes`: ESC "[2J", ESC "[row;colH", ESC "[K", CR, LF and UTF-8
  // characters, the terminal wrapping after the last column on the next
  // character and scrolling at the bottom.
  void Feed(std::string_view bytes);

  // Row `row` (from 1) in UTF-8, trailing blanks removed.
  std::string Row(int row) const;
  int column() const { return column_; }
  int row() const { return row_; }
  // One line per problem seen; empty when the output was clean.
  const std::string& problems() const { return problems_; }

 private:
  size_t Escape(std::string_view bytes);
  size_t Character(std::string_view bytes);
  void Print(std::string glyph);
  void LineFeed();
  std::string& Cell(int column, int row);

  int width_;
  int height_;
  std::vector<std::string> cells_;
  int column_ = 1;
  int row_ = 1;
  bool pendingWrap_ = false;
  std::string problems_;
};

}  // namespace logtally::platform
