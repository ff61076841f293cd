// The line cursor: a text file read as views of whole lines, each line's
// first kLineWidth characters and whether the input ends after it. Lines
// that lie whole in the buffer are handed out where they lie; one that
// crosses a refill is gathered in the file's line store first. Every refill
// goes through the file's driver like any other read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/line_scan.h"
#include "textio/text_file.h"

namespace logtally {

// A line keeps its first kLineWidth characters.
inline constexpr size_t kLineWidth = 80;
// Bytes that may be loaded from the start of every line handed out, past
// its text too: whole sixteen-byte blocks over its kLineWidth characters.
inline constexpr size_t kLineStorage = kLineSpan;
static_assert(kLineStorage >= kLineWidth + 16);
static_assert(kLineStoreSize == kLineStorage);

// The storage of a file read by lines: a buffer of `kSize` bytes that the
// driver fills, and a line scan's span past it that no read fills.
template <uint16_t kSize>
struct LineBuffer {
  uint8_t bytes[kSize + kLineSpan];
};

// Gives the file, bound and not yet open, `storage` of `size` bytes and
// kLineSpan more as its buffer for reading by lines.
void AttachLineBuffer(TextFile& file, uint8_t* storage, uint16_t size);
template <uint16_t kSize>
void AttachLineBuffer(TextFile& file, LineBuffer<kSize>& buffer) {
  AttachLineBuffer(file, buffer.bytes, kSize);
}

// One line: its text, of at most kLineWidth characters with kLineStorage
// bytes of storage from its start, valid until the next read of the file;
// and whether the input ends after it (no character, or the end mark 26).
struct TextLine {
  std::string_view text;
  bool last = false;
};

// The text length of a line at `line` longer than kLineSpan, found in the
// bytes up to `end` (loads may reach `readableEnd`), or kNoLineEnd when
// its end lies beyond them. Out of line: such lines are few.
[[gnu::noinline]] size_t LongLineTextLength(const uint8_t* line,
                                            const uint8_t* end,
                                            const uint8_t* readableEnd);

// Hands the lines that lie whole in the buffer, each with more input after
// it, to `visit(text)` (text as in TextLine, the line not the last), while
// `visit` returns true; the one it returns false for is consumed too.
// Lines of any length are scanned where they lie. Reads nothing from the
// driver: the first line that needs a refill, or that the input ends
// after, is left for ReadNextLine. For a file open for
// reading by lines (AttachLineBuffer). Returns how many lines it consumed.
template <class Visit>
[[gnu::always_inline]] inline size_t ForEachBufferedLine(TextFile& file,
                                                         Visit visit) {
  // Kept in locals: `visit` may store through pointers that alias `file`.
  // Walked by pointer, which saves forming an address from an index for
  // each line.
  const uint8_t* const buffer = file.Buffer;
  const size_t end = file.BufferEnd;
  // A line end from here on lacks the two bytes after its first.
  const uint8_t* const endsLimit = buffer + (end >= 2 ? end - 2 : 0);
  const uint8_t* position = buffer + file.BufferPos;
  const uint8_t* const readableEnd =
      buffer + file.BufferSize + file.bufferSlack;
  size_t lines = 0;
  for (;;) {
    size_t run = LineTextLengthInSpan(position);
    if (run == kNoLineEnd) {
      run = LongLineTextLength(position, buffer + end, readableEnd);
      if (run == kNoLineEnd) break;
    }
    const uint8_t* const at = position + run;
    // The line end and the two bytes after its first are buffered, so a CR
    // LF is not split and what follows it is known.
    if (at >= endsLimit) break;
    // 0 for the end mark 26: the input ends there.
    const size_t lineEnd = LineEndLengthAfterText(at);
    if (lineEnd == 0 || at[lineEnd] == kEndOfFileMark) break;
    const size_t length = run < kLineWidth ? run : kLineWidth;
    const std::string_view text(reinterpret_cast<const char*>(position),
                                length);
    position = at + lineEnd;
    ++lines;
    if (!visit(text)) break;
  }
  file.BufferPos = static_cast<uint16_t>(position - buffer);
  return lines;
}

// Reads the next line of a file that is not at its end, refilling the
// buffer as needed. After a failed read (the error is pending) the line is
// what was read of it, and the last.
TextLine ReadNextLine(TextFile& file);

}  // namespace logtally
