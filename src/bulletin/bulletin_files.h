// The two bulletins: the plain one and the ANSI one, written side by side.
#pragma once

#include "textio/text_file.h"

namespace logtally {

TextFile& PlainBulletin();
TextFile& AnsiBulletin();
// Both back to unbound and closed.
void ResetBulletinFiles();

// Opens `file` for writing with `hook` as its only driver, bound to no
// file: its text goes where the hook sends it (the console of a check run,
// a test's memory).
void OpenBulletinOnHook(TextFile& file, FileHook hook);

}  // namespace logtally
