// The end of a run with --check: where the bulletins would go and what the
// plain one would read, shown on the console; no bulletin is created,
// replaced or opened.
#pragma once

namespace logtally {

// After the logs are read: names both bulletin files, shows the plain
// bulletin as the run would write it, and ends with a closing line.
void ShowUnwrittenBulletins();

}  // namespace logtally
