// Signals that stop a run. SIGINT, SIGTERM and SIGHUP remove the new files
// of pending replacements (posix_replace.h) and end the process with 128 +
// the signal number; SIGXFSZ is ignored, so that a file-size limit makes a
// write fail (disk full) instead of killing the process.
#pragma once

namespace logtally::platform {

// Installs the handlers. A stop signal that was ignored when the process
// started (as under nohup) stays ignored.
void InstallStopHandlers();

}  // namespace logtally::platform
