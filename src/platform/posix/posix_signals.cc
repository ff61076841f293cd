/*
 * Sends the stop signals through one handler that ends the process with _exit, and blocks them for
 * a scope on request. InstallStopHandlers stores the cleanup pointer before it installs the
 * handler that calls it. The handler's mask and the scope take their signals from the same set.
 */
#include "platform/posix/posix_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "base/exit_codes.h"
#include "platform/commit_outcome.h"

namespace logtally::platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalExitBase = 128;

void (*cleanUp)() = nullptr;

// Once the new files are in place the stop cannot take them back: the run
// then ends as one whose bulletins were written but whose end was lost.
void StopAfterReplacing(int signalNumber) {
  char line[] =
      "logtally: stopped by signal NN after both bulletins were "
      "replaced\n";
  char* digits = std::strstr(line, "NN");
  // Signal 15 gives '1' and '5', signal 1 gives "01". The digits are put in by hand because
  // snprintf is not async-signal-safe.
  digits[0] = char('0' + signalNumber / 10 % 10);
  digits[1] = char('0' + signalNumber % 10);
  ssize_t ignored = write(STDERR_FILENO, line, sizeof line - 1);
  (void)ignored;
  _exit(kExitOutputFailed);
}

void StopOnSignal(int signalNumber) {
  if (FilesReplaced()) StopAfterReplacing(signalNumber);
  cleanUp();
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
  // Putting back the earlier mask, rather than unblocking, lets holds nest: the end of an inner
  // one leaves the signals blocked for the outer.
  sigprocmask(SIG_SETMASK, &earlier_, nullptr);
}

void InstallStopHandlers(void (*onStop)()) {
  cleanUp = onStop;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);

  struct sigaction stop {};
  stop.sa_handler = StopOnSignal;
  // A second stop signal waits while the handler runs, so cleanUp is not entered twice.
  stop.sa_mask = StopSignalSet();
  for (int signalNumber : kStopSignals) {
    struct sigaction earlier {};
    sigaction(signalNumber, nullptr, &earlier);
    if (earlier.sa_handler == SIG_IGN) continue;
    sigaction(signalNumber, &stop, nullptr);
  }
}

}  // namespace logtally::platform
