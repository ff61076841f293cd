/*
 * Small output helpers over the single-character and line-end writes of textio; caller text is
 * cleaned byte by byte, then padded by the repeat helper.
 */
#include "bulletin/bulletin_write.h"

#include "textio/io_check.h"

namespace logtally {

namespace {

constexpr unsigned char kLastControlByte = 31;
constexpr unsigned char kDeleteByte = 127;

bool IsControlByte(char c) {
  // Where char is signed, byte 129 would otherwise compare as negative and be blanked as a control
  // byte.
  auto byte = static_cast<unsigned char>(c);
  return byte <= kLastControlByte || byte == kDeleteByte;
}

}  // namespace

void WriteEmptyLine(TextFile& file) {
  WriteLineEnd(file);
  EndStatement(file);
}

void WriteRepeated(TextFile& file, char c, int count) {
  for (int i = 0; i < count; ++i) WriteChar(file, c);
}

void WriteCallerText(TextFile& file, std::string_view text, int width) {
  for (char c : text) WriteChar(file, IsControlByte(c) ? ' ' : c);
  // Text longer than `width` gives a negative count, which writes nothing; the text is not cut.
  WriteRepeated(file, ' ', width - static_cast<int>(text.size()));
}

}  // namespace logtally
