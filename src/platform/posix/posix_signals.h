// Signals that stop a run. SIGINT, SIGTERM and SIGHUP clean up (the new
// files of pending replacements go) and end the process with 128 + the
// signal number, or, once the new files are all in place
// (commit_outcome.h), with kExitOutputFailed and a line on standard error;
// SIGXFSZ is ignored, so that a file-size limit makes a write fail (disk full)
// instead of killing the process. While the table of pending replacements
// changes, the stop signals are held back, so that their handler never sees it
// half changed.
#pragma once

#include <signal.h>

namespace logtally::platform {

// Installs the handlers, which call `onStop` (async-signal-safe) before the
// process ends. A stop signal that was ignored when the process started
// (as under nohup) stays ignored.
void InstallStopHandlers(void (*onStop)());

// The set of the stop signals.
sigset_t StopSignalSet();

// Holds back the stop signals for its lifetime.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t earlier_;
};

}  // namespace logtally::platform
