// The signals that stop a run (SIGINT, SIGTERM, SIGHUP), and holding them
// back while the table of pending replacements changes, so that their
// handler (posix_signals.h) never sees it half changed.
#pragma once

#include <signal.h>

namespace logtally::platform {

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
