#include "bulletin/bulletin_files.h"

#include "base/run_record.h"

namespace logtally {

namespace {

RunRecord<TextFile> plainBulletin;
RunRecord<TextFile> ansiBulletin;

constexpr unsigned char kLastControlByte = 31;
constexpr unsigned char kDeleteByte = 127;

bool IsControlByte(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte <= kLastControlByte || byte == kDeleteByte;
}

}  // namespace

TextFile& PlainBulletin() { return *plainBulletin; }
TextFile& AnsiBulletin() { return *ansiBulletin; }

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

void WriteCallerText(TextFile& file, std::string_view text, int width) {
  for (char c : text) WriteChar(file, IsControlByte(c) ? ' ' : c);
  WriteRepeated(file, ' ', width - static_cast<int>(text.size()));
}

}  // namespace logtally
