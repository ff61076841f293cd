// The end of a run with --check: where the bulletins would go and what the
// plain one would read, shown on the console, and whether the run could
// replace them there, examined as the run would meet it and ending as the
// run would; no bulletin is created, replaced or opened for writing.
#pragma once

namespace logtally {

// After the logs are read: names both bulletin files, examines whether
// each could be replaced (ending the run with the error the run would end
// with, when not), shows the plain bulletin as the run would write it,
// asks for room for both, and ends with a closing line.
void ShowUnwrittenBulletins();

}  // namespace logtally
