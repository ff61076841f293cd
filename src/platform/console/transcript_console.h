// The console as a plain transcript, for when standard output is not a
// terminal: each screen row's final text once, LF line ends, no escape
// sequences, every byte shown as its code page 437 character in UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/console/console_cursor.h"
#include "platform/console/console_output.h"
#include "platform/console/console_sink.h"
#include "platform/platform.h"

namespace logtally::platform {

// Keeps the text of the row in progress and writes it out when the row is
// left: at a line end, a move to another row, a clear, or Finish. Text placed
// over a row overwrites it, so a progress text rewritten in place comes out
// once. Rows come out unwrapped, trailing blanks kept; WhereY still follows
// the wrapping and scrolling of a width x height screen.
class TranscriptConsole final : public Console {
 public:
  // A row longer than this is written out in pieces as it grows.
  static constexpr size_t kRowCapacity = 4096;

  explicit TranscriptConsole(ByteSink& sink, int width = 80, int height = 25);

  void ClearScreen() override;
  void GotoXY(int column, int row) override;
  int WhereY() override { return cursor_.Row(); }
  uint16_t Write(const uint8_t* bytes, size_t count) override;
  // Sends nothing (rows are written when they end); returns any sink failure.
  uint16_t Flush() override { return output_.Error(); }
  // Writes out the row in progress; called at exit. Returns 0 or the DOS
  // error code of a sink failure.
  uint16_t Finish();

 private:
  bool HoldsText() const { return length_ > 0 || written_ > 0; }
  // Where the cursor falls in the unwrapped row.
  size_t Offset() const;
  void PutText(uint8_t byte);
  // Places a run of text that stays inside the current screen row; false
  // (and nothing placed) when it would not.
  bool PutRun(const uint8_t* bytes, size_t count);
  void LineFeed();
  // Writes out the row in progress and a line end; the next row is empty.
  void EndRow();
  // Writes out the row's first kRowCapacity bytes without a line end.
  void WriteOutEarly();
  void StartRow(int screenRow);

  ConsoleCursor cursor_;
  ConsoleOutput output_;
  uint8_t text_[kRowCapacity];
  size_t length_ = 0;
  // Bytes of the row already written out ahead of text_.
  size_t written_ = 0;
  // The screen row the row began on; below 1 once it has scrolled away.
  int startRow_ = 1;
};

}  // namespace logtally::platform
