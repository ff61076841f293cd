#include "bulletin/bulletin_files.h"

#include <iterator>

namespace logtally {

namespace {

struct BulletinOutput {
  const BulletinFormat& (*format)();
  TextFile file;
};

// One line a format, in the order of BulletinKind.
BulletinOutput outputs[] = {
    {PlainFormat, {}},
    {AnsiFormat, {}},
    {HtmlFormat, {}},
    {JsonFormat, {}},
};
static_assert(std::size(outputs) == kBulletinKinds);

constexpr unsigned char kLastControlByte = 31;
constexpr unsigned char kDeleteByte = 127;

BulletinOutput& OutputOf(BulletinKind kind) {
  return outputs[static_cast<int>(kind)];
}

}  // namespace

TextFile& BulletinFile(BulletinKind kind) { return OutputOf(kind).file; }

const BulletinFormat& FormatOf(BulletinKind kind) {
  return OutputOf(kind).format();
}

bool InUse(BulletinKind kind) { return OutputOf(kind).file.Mode == ModeOutput; }

void ResetBulletinFiles() {
  for (BulletinOutput& output : outputs) output.file = TextFile{};
}

void OpenBulletinOnHook(TextFile& file, FileHook hook) {
  file = TextFile{};
  file.BufferSize = kOwnBufferSize;
  file.Buffer = file.ownBuffer;
  file.Mode = ModeOutput;
  file.TransferHook = hook;
  file.FlushHook = hook;
  file.CloseHook = hook;
}

void WriteEmptyLine(TextFile& file) {
  WriteLineEnd(file);
  EndStatement(file);
}

void WriteRepeated(TextFile& file, char c, int count) {
  for (int i = 0; i < count; ++i) WriteChar(file, c);
}

bool IsControlByte(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte <= kLastControlByte || byte == kDeleteByte;
}

void WriteCallerText(TextFile& file, std::string_view text, int width) {
  for (char c : text) WriteChar(file, IsControlByte(c) ? ' ' : c);
  WriteRepeated(file, ' ', width - static_cast<int>(text.size()));
}

}  // namespace logtally
