// Text files that replace their named file whole: creating one writes a new
// file, and only the commit after every such file is closed puts the new
// files in place, so a failed run leaves the earlier files as they were.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/text_file.h"

namespace logtally {

// Binds `file` as AssignShared does, but creating it makes a replacement of
// the named file instead of emptying it. Reading it opens the named file.
void AssignSharedReplacing(TextFile& file, std::string_view name);

uint16_t SharedReplacingOpenHook(TextFile& file);

// Puts the replacements of every closed file in place, all of them or none.
// A failure is reported on the console and left pending as error 65535 for
// the check; files of the program's own that could not be cleaned up are
// reported too.
void CommitSharedReplacements();

// True when a failed commit left the file `name` replaced neither by its
// new bytes nor kept with its earlier ones (reported on the console).
bool CommitLostEarlierOf(std::string_view name);

// For a check: true when the disk of `name` has room for `bytes` more (the
// new bulletins, written beside the earlier ones); else reported as the
// failed write of a run is, and false.
bool SharedCheckRoom(std::string_view name, uint32_t bytes);

// Removes the replacements not committed, reporting those that stay.
void SharedDiscardReplacements();

}  // namespace logtally
