// Committing the pending replacements on Windows: every new file put in
// place of its target (MoveFileExW), all of them or none, keeping the
// earlier file's attributes, under a commit lock of each directory.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace logtally::platform {

// Commits of other runs into the same directories wait for each other (a
// lock file deleted on close), and new files that killed runs left there
// are removed. A target that another process holds without sharing
// deletion fails it with access denied before anything is put in place,
// the replacements still pending. Returns the first failure's DOS code.
DosCall CommitPendingReplacements();

// Platform::FailedReplacementName: the name given for the replacement that
// failed the latest commit; empty when it was none of them (a commit lock).
std::string_view FailedReplacementName();

}  // namespace logtally::platform
