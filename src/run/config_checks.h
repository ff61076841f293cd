// The checks that refuse, before any log is opened, a Logtally.CFG that
// cannot give a meaningful run: one console line naming the wrong lines of
// the file and what they must hold, then exit code 78.
#pragma once

namespace logtally {

// Refuses header lines 1 to 3 that are no YES or NO, or no log count the
// run can use.
void ValidateConfig();

// Refuses an empty name on lines 4, 6 or 7, a bulletin (or the single log)
// that names a directory, names on lines 4 to 7 that begin with a drive
// letter where drive letters name no place, and bulletins that are one file,
// Logtally.CFG or a caller log; and the same of the files of --html and
// --json, which must also be apart from the bulletins and each other and
// no longer than 64 characters. Those name their option.
void ValidateFileNames();

}  // namespace logtally
