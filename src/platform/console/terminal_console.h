// The console on a terminal: shows what the DOS screen would show, sized to
// the terminal, with the output coalesced so that text rewritten many times
// between refreshes costs the terminal only the final state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/console/console_output.h"
#include "platform/console/console_screen.h"
#include "platform/console/console_sink.h"
#include "platform/platform.h"

namespace logtally::platform {

// Keeps the screen's cells and a copy of what the terminal shows. A refresh
// sends the rows that differ and puts the terminal cursor on the console
// cursor; it happens on a change once the last refresh is kRefreshMs old, and
// on every Flush. A sink failure is kept and returned by Write and Flush.
class TerminalConsole final : public Console {
 public:
  static constexpr uint64_t kRefreshMs = 50;

  TerminalConsole(ByteSink& sink, int width, int height, MonotonicClock clock);

  void ClearScreen() override;
  void GotoXY(int column, int row) override;
  int WhereY() override { return screen_.Cursor().Row(); }
  uint16_t Write(const uint8_t* bytes, size_t count) override;
  uint16_t Flush() override;

 private:
  void Changed();
  void Refresh(uint64_t now);
  void ScrollShown(int rows);
  void PaintRow(int row);
  void SendCells(int row, int first, int stop, bool erase);
  void MoveTerminalCursor(int column, int row);
  uint8_t* ShownRow(int row);

  ConsoleScreen screen_;
  // What the terminal shows, row after row.
  std::vector<uint8_t> shown_;
  ConsoleOutput output_;
  MonotonicClock clock_;
  uint64_t lastRefresh_ = 0;
  bool refreshed_ = false;
  bool changed_ = false;
  // The terminal cursor, or 0 when unknown.
  int shownColumn_ = 0;
  int shownRow_ = 0;
};

}  // namespace logtally::platform
