#include "platform/console/terminal_console.h"

#include <algorithm>

namespace logtally::platform {

namespace {
constexpr uint8_t kBlank = ' ';
}  // namespace

TerminalConsole::TerminalConsole(ByteSink& sink, int width, int height,
                                 MonotonicClock clock)
    : screen_(width, height),
      shown_(static_cast<size_t>(screen_.Width()) *
                 static_cast<size_t>(screen_.Height()),
             kBlank),
      output_(sink),
      clock_(clock) {}

void TerminalConsole::ClearScreen() {
  screen_.Clear();
  Changed();
}

void TerminalConsole::GotoXY(int column, int row) {
  if (!screen_.Cursor().Contains(column, row)) return;
  screen_.MoveTo(column, row);
  // A move is shown with the next text, refresh or flush; it does not read
  // the clock, since the progress text moves and writes on every log line.
  changed_ = true;
}

uint16_t TerminalConsole::Write(const uint8_t* bytes, size_t count) {
  screen_.PutBytes(bytes, count);
  if (count > 0) Changed();
  return output_.Error();
}

uint16_t TerminalConsole::Flush() {
  Refresh(clock_());
  return output_.Error();
}

void TerminalConsole::Changed() {
  changed_ = true;
  uint64_t now = clock_();
  if (!refreshed_ || now - lastRefresh_ >= kRefreshMs) Refresh(now);
}

void TerminalConsole::Refresh(uint64_t now) {
  lastRefresh_ = now;
  refreshed_ = true;
  if (!changed_) return;
  changed_ = false;
  // The screen starts out cleared, so the terminal is cleared to match.
  if (screen_.TakeCleared()) {
    output_.Raw("\x1b[2J\x1b[H");
    std::fill(shown_.begin(), shown_.end(), kBlank);
    shownColumn_ = 1;
    shownRow_ = 1;
  }
  ScrollShown(screen_.TakeScrolls());
  for (int row = 1; row <= screen_.Height(); ++row) PaintRow(row);
  MoveTerminalCursor(screen_.Cursor().Column(), screen_.Cursor().Row());
  output_.Send();
}

// Scrolls the terminal as the screen scrolled, by line feeds on its last row.
// When the whole screen has scrolled away, repainting costs no more.
void TerminalConsole::ScrollShown(int rows) {
  if (rows <= 0 || rows >= screen_.Height()) return;
  MoveTerminalCursor(1, screen_.Height());
  for (int i = 0; i < rows; ++i) output_.Raw("\n");
  auto shift = static_cast<std::ptrdiff_t>(rows) * screen_.Width();
  std::copy(shown_.begin() + shift, shown_.end(), shown_.begin());
  std::fill(shown_.end() - shift, shown_.end(), kBlank);
}

// Sends the part of `row` that differs from what the terminal shows, ending
// with an erase to the end of the line when the rest of the row is blank.
// The last cell of the last row is never written: on many terminals that
// scrolls the screen. The console's own wrap rule keeps that cell blank.
void TerminalConsole::PaintRow(int row) {
  const uint8_t* cells = screen_.Row(row);
  const uint8_t* shown = ShownRow(row);
  int end = row == screen_.Height() ? screen_.Width() - 1 : screen_.Width();
  int first = 0;
  while (first < end && cells[first] == shown[first]) ++first;
  if (first == end) return;
  int last = end;
  // Needs no bound: the loop above found a differing cell at `first`.
  while (cells[last - 1] == shown[last - 1]) --last;
  int text = end;
  while (text > 0 && cells[text - 1] == kBlank) --text;
  bool erase = last > text;
  SendCells(row, first, erase ? std::max(first, text) : last, erase);
}

// Sends the cells of `row` from index `first` up to `stop`, then, when
// `erase`, an erase of the rest of the line.
void TerminalConsole::SendCells(int row, int first, int stop, bool erase) {
  const uint8_t* cells = screen_.Row(row);
  uint8_t* shown = ShownRow(row);
  MoveTerminalCursor(first + 1, row);
  for (int column = first; column < stop; ++column) {
    output_.Glyph(cells[column]);
    shown[column] = cells[column];
  }
  if (erase) {
    output_.Raw("\x1b[K");
    std::fill(shown + stop, shown + screen_.Width(), kBlank);
  }
  // Past the last column the terminal's cursor position is uncertain.
  shownColumn_ = stop < screen_.Width() ? stop + 1 : 0;
}

void TerminalConsole::MoveTerminalCursor(int column, int row) {
  if (column == shownColumn_ && row == shownRow_) return;
  output_.Raw("\x1b[");
  output_.Number(row);
  output_.Raw(";");
  output_.Number(column);
  output_.Raw("H");
  shownColumn_ = column;
  shownRow_ = row;
}

uint8_t* TerminalConsole::ShownRow(int row) {
  return shown_.data() +
         static_cast<size_t>(row - 1) * static_cast<size_t>(screen_.Width());
}

}  // namespace logtally::platform
