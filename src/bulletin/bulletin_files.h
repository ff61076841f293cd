// The two bulletins: the plain one and the ANSI one, written side by side.
#pragma once

#include "textio/text_file.h"

namespace logtally {

TextFile& PlainBulletin();
TextFile& AnsiBulletin();
// Both back to unbound and closed.
void ResetBulletinFiles();

}  // namespace logtally
