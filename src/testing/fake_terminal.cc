/*
 * Turns console bytes into a grid of cells, each holding one UTF-8 character as a string. Feed
 * hands each piece to the escape, line feed or character handling, which share a cursor counted
 * from 1 and a pending-wrap flag. Trouble is added to a problem list and reading goes on.
 */
#include "testing/fake_terminal.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace logtally::platform {

FakeTerminal::FakeTerminal(int width, int height)
    : width_(width),
      height_(height),
      cells_(static_cast<size_t>(width * height), " ") {}

// Nothing is carried over between calls, so an escape sequence or character must arrive whole in
// one call.
void FakeTerminal::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    unsigned char byte = static_cast<unsigned char>(bytes[0]);
    size_t used = 1;
    if (byte == 0x1b) {
      used = Escape(bytes);
    } else if (byte == '\r') {
      column_ = 1;
      // Without this, a character sent after a full row and a CR would wrap to the next row
      // instead of overwriting column 1.
      pendingWrap_ = false;
    } else if (byte == '\n') {
      LineFeed();
    } else if (byte < 0x20 || byte == 0x7f) {
      problems_ += "control character " + std::to_string(byte) + "\n";
    } else {
      used = Character(bytes);
    }
    bytes.remove_prefix(used);
  }
}

std::string FakeTerminal::Row(int row) const {
  std::string text;
  for (int column = 1; column <= width_; ++column) {
    text += cells_[static_cast<size_t>((row - 1) * width_ + column - 1)];
  }
  // For a blank row the search gives npos, and npos + 1 is 0, so the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Takes ESC "[" parameters and a final letter; returns the bytes used.
size_t FakeTerminal::Escape(std::string_view bytes) {
  size_t end = 2;
  while (end < bytes.size() &&
         ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) {
    ++end;
  }
  if (bytes.size() < 3 || bytes[1] != '[' || end == bytes.size()) {
    problems_ += "unfinished escape sequence\n";
    return bytes.size();
  }
  std::string parameters(bytes.substr(2, end - 2));
  char final = bytes[end];
  pendingWrap_ = false;
  if (final == 'J' && parameters == "2") {
    std::fill(cells_.begin(), cells_.end(), " ");
  } else if (final == 'K' && parameters.empty()) {
    for (int column = column_; column <= width_; ++column) {
      Cell(column, row_) = " ";
    }
  } else if (final == 'H') {
    size_t semicolon = parameters.find(';');
    // atoi stops at the semicolon: "12;40" gives row 12 here and column 40 below.
    int row = parameters.empty() ? 1 : std::atoi(parameters.c_str());
    int column = semicolon == std::string::npos
                     ? 1
                     : std::atoi(parameters.c_str() + semicolon + 1);
    if (row < 1 || row > height_ || column < 1 || column > width_) {
      problems_ += "cursor moved off the screen\n";
    }
    // Clamping keeps later cell indexes inside the grid even after a bad move.
    row_ = std::clamp(row, 1, height_);
    column_ = std::clamp(column, 1, width_);
  } else {
    problems_ += "unknown escape sequence " + parameters + final + "\n";
  }
  return end + 1;
}

// Takes one UTF-8 character; returns the bytes used.
size_t FakeTerminal::Character(std::string_view bytes) {
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
  bool valid = lead < 0x80 || (lead >= 0xc2 && lead <= 0xf4);
  if (length > bytes.size()) valid = false;
  for (size_t i = 1; valid && i < length; ++i) {
    valid = (static_cast<unsigned char>(bytes[i]) & 0xc0) == 0x80;
  }
  if (!valid) {
    problems_ += "bad UTF-8\n";
    // Skips only the bad byte, so a 0xC3 followed by "A" notes one problem and still prints the
    // "A".
    return 1;
  }
  Print(std::string(bytes.substr(0, length)));
  return length;
}

void FakeTerminal::Print(std::string glyph) {
  if (pendingWrap_) {
    pendingWrap_ = false;
    column_ = 1;
    LineFeed();
  }
  if (column_ == width_ && row_ == height_) {
    problems_ += "character written in the last cell\n";
  }
  Cell(column_, row_) = std::move(glyph);
  if (column_ == width_) {
    // The cursor stays on the last column until another character comes; at width 80, the 81st
    // goes to column 1 of the next row.
    pendingWrap_ = true;
  } else {
    ++column_;
  }
}

// Leaves the column alone. On the bottom row the cursor stays put while the rows move up one and
// the last is blanked.
void FakeTerminal::LineFeed() {
  pendingWrap_ = false;
  if (row_ < height_) {
    ++row_;
    return;
  }
  auto rowLength = static_cast<std::ptrdiff_t>(width_);
  std::copy(cells_.begin() + rowLength, cells_.end(), cells_.begin());
  std::fill(cells_.end() - rowLength, cells_.end(), " ");
}

// Cells lie row by row: at width 80, column 3 of row 2 is index 82.
std::string& FakeTerminal::Cell(int column, int row) {
  return cells_[static_cast<size_t>((row - 1) * width_ + column - 1)];
}

}  // namespace logtally::platform
