#include "platform/console/transcript_console.h"

#include <cstring>

#include "base/byte_scan.h"
#include "base/dos_text.h"

namespace logtally::platform {

namespace {

// How many of the `count` bytes come before the first CR or LF.
size_t TextBeforeLineControl(const uint8_t* bytes, size_t count) {
  return FindEitherByte(bytes, count, kCarriageReturn, kLineFeed);
}
}  // namespace

TranscriptConsole::TranscriptConsole(ByteSink& sink, int width, int height)
    : cursor_(width, height), output_(sink) {}

void TranscriptConsole::ClearScreen() {
  StartRow(1);
  cursor_.Home();
  output_.Send();
}

void TranscriptConsole::GotoXY(int column, int row) {
  if (!cursor_.Contains(column, row)) return;
  // The row in progress covers the screen rows it has wrapped over.
  if (row < startRow_ || row > cursor_.Row()) StartRow(row);
  cursor_.MoveTo(column, row);
  output_.Send();
}

uint16_t TranscriptConsole::Write(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count;) {
    if (bytes[i] == kCarriageReturn) {
      cursor_.CarriageReturn();
      ++i;
    } else if (bytes[i] == kLineFeed) {
      LineFeed();
      ++i;
    } else {
      size_t run = 1 + TextBeforeLineControl(bytes + i + 1, count - i - 1);
      if (!PutRun(bytes + i, run)) {
        for (size_t k = 0; k < run; ++k) PutText(bytes[i + k]);
      }
      i += run;
    }
  }
  return output_.Send();
}

uint16_t TranscriptConsole::Finish() {
  if (HoldsText()) EndRow();
  return output_.Send();
}

size_t TranscriptConsole::Offset() const {
  return static_cast<size_t>(cursor_.Row() - startRow_) *
             static_cast<size_t>(cursor_.Width()) +
         static_cast<size_t>(cursor_.Column() - 1);
}

void TranscriptConsole::PutText(uint8_t byte) {
  size_t offset = Offset();
  // Text already written out cannot be overwritten; it goes on a fresh row.
  if (offset < written_) EndRow();
  // No wrap-around: EndRow has set written_ to 0 when offset lay before it.
  while (offset - written_ >= kRowCapacity) WriteOutEarly();
  size_t index = offset - written_;
  if (index >= length_) {
    std::memset(text_ + length_, ' ', index - length_);
    length_ = index + 1;
  }
  text_[index] = byte;
  if (cursor_.Advance()) --startRow_;
}

bool TranscriptConsole::PutRun(const uint8_t* bytes, size_t count) {
  // Only a run that ends before the last column, in the row's buffer and
  // after what was written out, is copied at once; the rest goes byte by
  // byte with wrapping.
  size_t room = static_cast<size_t>(cursor_.Width() - cursor_.Column());
  size_t offset = Offset();
  if (count > room || offset < written_) return false;
  size_t index = offset - written_;
  if (index + count > kRowCapacity) return false;
  if (index > length_) std::memset(text_ + length_, ' ', index - length_);
  CopyBytes(text_ + index, bytes, count);
  if (index + count > length_) length_ = index + count;
  cursor_.MoveTo(cursor_.Column() + static_cast<int>(count), cursor_.Row());
  return true;
}

void TranscriptConsole::LineFeed() {
  cursor_.LineFeed();
  EndRow();
  startRow_ = cursor_.Row();
}

void TranscriptConsole::EndRow() {
  for (size_t i = 0; i < length_; ++i) output_.Glyph(text_[i]);
  output_.Raw("\n");
  length_ = 0;
  written_ = 0;
}

void TranscriptConsole::WriteOutEarly() {
  std::memset(text_ + length_, ' ', kRowCapacity - length_);
  for (uint8_t byte : text_) output_.Glyph(byte);
  length_ = 0;
  written_ += kRowCapacity;
}

void TranscriptConsole::StartRow(int screenRow) {
  if (HoldsText()) EndRow();
  startRow_ = screenRow;
}

}  // namespace logtally::platform
