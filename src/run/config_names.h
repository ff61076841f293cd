// Checks of the file names in Logtally.CFG that refuse, before any log is
// opened, a configuration whose run could not find its files.
#pragma once

namespace logtally {

// Refuses names on lines 4 to 7 that begin with a drive letter where drive
// letters name no place: one console line naming the line, then exit code
// 78.
void ValidateFileNames();

}  // namespace logtally
