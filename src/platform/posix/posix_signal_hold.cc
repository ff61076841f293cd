/*
 * Blocks the stop signals on construction and puts the caller's earlier mask back on destruction,
 * so that one hold may nest inside another.
 */
#include "platform/posix/posix_signal_hold.h"

namespace logtally::platform {

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

StopSignalsHeld::StopSignalsHeld() {
  const sigset_t set = StopSignalSet();
  sigprocmask(SIG_BLOCK, &set, &earlier_);
}

StopSignalsHeld::~StopSignalsHeld() {
  sigprocmask(SIG_SETMASK, &earlier_, nullptr);
}

}  // namespace logtally::platform
