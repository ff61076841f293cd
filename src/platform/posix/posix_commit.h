// Committing the pending replacements on POSIX: every new file renamed over
// its target, all of them or none, under the commit locks of their
// directories (posix_commit_lock.h).
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace logtally::platform {

// Syncs each new file to disk and renames it over its target, in the order
// they were made; all of them or none, also when a stop signal comes
// meanwhile. Returns the first failure's DOS code; after a failure the
// replacements stay pending.
DosCall CommitPendingReplacements();

// The name given to CreateReplacement for the file whose step failed the
// latest commit; empty when no one file failed it (a commit lock, say).
std::string_view FailedReplacementName();

}  // namespace logtally::platform
