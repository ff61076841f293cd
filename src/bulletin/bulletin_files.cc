#include "bulletin/bulletin_files.h"

namespace logtally {

namespace {
TextFile plainBulletin;
TextFile ansiBulletin;
}  // namespace

TextFile& PlainBulletin() { return plainBulletin; }
TextFile& AnsiBulletin() { return ansiBulletin; }

void ResetBulletinFiles() {
  plainBulletin = TextFile{};
  ansiBulletin = TextFile{};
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

}  // namespace logtally
