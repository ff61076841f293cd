#include "platform/posix/posix_signals.h"

#include <signal.h>
#include <unistd.h>

#include "platform/posix/posix_replace.h"
#include "platform/posix/posix_signal_hold.h"

namespace logtally::platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalExitBase = 128;

void StopOnSignal(int signalNumber) {
  RemovePendingNewFiles();
  _exit(kSignalExitBase + signalNumber);
}

}  // namespace

void InstallStopHandlers() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);

  struct sigaction stop {};
  stop.sa_handler = StopOnSignal;
  stop.sa_mask = StopSignalSet();
  for (int signalNumber : kStopSignals) {
    struct sigaction earlier {};
    sigaction(signalNumber, nullptr, &earlier);
    if (earlier.sa_handler == SIG_IGN) continue;
    sigaction(signalNumber, &stop, nullptr);
  }
}

}  // namespace logtally::platform
