/*
 * Holds one text file for each bulletin kind and finds both the file and its format by the kind's
 * number. Whether a bulletin takes part is read from its file's mode alone, so opening the file is
 * what switches it on.
 */
#include "bulletin/bulletin_files.h"

#include <iterator>

#include "base/run_record.h"

namespace logtally {

namespace {

// One line a format, in the order of BulletinKind.
const BulletinFormat& (*const kFormats[])() = {
    PlainFormat,
    AnsiFormat,
    HtmlFormat,
    JsonFormat,
};
// Catches a kind added without its format, though not two formats in the wrong order.
static_assert(std::size(kFormats) == kBulletinKinds);

// The formats' files, back to unbound and closed with every run.
struct BulletinFiles {
  TextFile files[kBulletinKinds];
};
RunRecord<BulletinFiles> bulletinFiles;

constexpr unsigned char kLastControlByte = 31;
constexpr unsigned char kDeleteByte = 127;

}  // namespace

TextFile& BulletinFile(BulletinKind kind) {
  return bulletinFiles->files[static_cast<int>(kind)];
}

const BulletinFormat& FormatOf(BulletinKind kind) {
  return kFormats[static_cast<int>(kind)]();
}

bool InUse(BulletinKind kind) { return BulletinFile(kind).Mode == ModeOutput; }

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
  // Where char is signed, bytes from 128 up are negative and would pass as control bytes without
  // this cast.
  auto byte = static_cast<unsigned char>(c);
  return byte <= kLastControlByte || byte == kDeleteByte;
}

void WriteCallerText(TextFile& file, std::string_view text, int width) {
  for (char c : text) WriteChar(file, IsControlByte(c) ? ' ' : c);
  // Text longer than `width` is not cut: ten characters in a field of 8 give a count of -2, which
  // writes no blanks.
  WriteRepeated(file, ' ', width - static_cast<int>(text.size()));
}

}  // namespace logtally
