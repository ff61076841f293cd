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

}  // namespace logtally
