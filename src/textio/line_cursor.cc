#include "textio/line_cursor.h"

#include <cstring>

namespace logtally {

void AttachLineBuffer(TextFile& file, uint8_t* storage, uint16_t size) {
  file.Buffer = storage;
  file.BufferSize = size;
  file.bufferSlack = kLineSpan;
  // Blanks in the slack, which no read fills: a scan running into it meets
  // no byte that could end a line.
  std::memset(storage + size, ' ', kLineSpan);
}

size_t LongLineTextLength(const uint8_t* line, const uint8_t* end,
                          const uint8_t* readableEnd) {
  const uint8_t* const from = line + kLineSpan;
  if (from >= end) return kNoLineEnd;
  const auto count = static_cast<size_t>(end - from);
  const size_t run =
      LineTextLength(from, count, static_cast<size_t>(readableEnd - from));
  return run < count ? kLineSpan + run : kNoLineEnd;
}

TextLine ReadNextLine(TextFile& file) {
  auto* store = reinterpret_cast<char*>(file.lineStore);
  const int count = ReadLineChars(file, store, static_cast<int>(kLineWidth));
  TextLine line;
  line.text = {store, static_cast<size_t>(count)};
  line.last = AtEndOfFile(file);
  return line;
}

}  // namespace logtally
