/*
 * Routes the stop signals to one handler that runs the caller's clean-up and ends the process, and
 * blocks those same signals while a StopSignalsHeld lives.
 */
#include "platform/posix/posix_signals.h"

#include <signal.h>
#include <unistd.h>

namespace logtally::platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalExitBase = 128;

void (*cleanUp)() = nullptr;

void StopOnSignal(int signalNumber) {
  cleanUp();
  // _exit skips atexit handlers and stdio flushing, which are unfit for a signal handler; SIGINT
  // (2) gives 130.
  _exit(kSignalExitBase + signalNumber);
}

}  // namespace

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : kStopSignals) sigaddset(&set, signalNumber);
  return set;
}

StopSignalsHeld::StopSignalsHeld() {
  const sigset_t set = StopSignalSet();
  sigprocmask(SIG_BLOCK, &set, &earlier_);
}

StopSignalsHeld::~StopSignalsHeld() {
  sigprocmask(SIG_SETMASK, &earlier_, nullptr);
}

void InstallStopHandlers(void (*onStop)()) {
  // Set before the handlers go in, since StopOnSignal calls it without a null check.
  cleanUp = onStop;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);

  struct sigaction stop {};
  stop.sa_handler = StopOnSignal;
  // A second stop signal waits, so the clean-up is not interrupted by itself.
  stop.sa_mask = StopSignalSet();
  for (int signalNumber : kStopSignals) {
    struct sigaction earlier {};
    sigaction(signalNumber, nullptr, &earlier);
    if (earlier.sa_handler == SIG_IGN) continue;
    sigaction(signalNumber, &stop, nullptr);
  }
}

}  // namespace logtally::platform
