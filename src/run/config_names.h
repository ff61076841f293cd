// Checks of the file names in Logtally.CFG that refuse, before any log is
// opened, a configuration whose run would write nowhere or destroy a file.
#pragma once

namespace logtally {

// Refuses an empty name on lines 4, 6 or 7, a bulletin (or the single log)
// that names a directory, names on lines 4 to 7 that begin with a drive
// letter where drive letters name no place, and bulletins that are one file,
// Logtally.CFG or a caller log: one console line naming the lines, then exit
// code 78.
void ValidateFileNames();

}  // namespace logtally
