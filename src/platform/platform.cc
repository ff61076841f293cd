#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

#include "base/exit_codes.h"

namespace logtally::platform {

namespace {
Platform* installed = nullptr;
}

Platform& Current() {
  if (installed == nullptr) std::abort();
  return *installed;
}

void Install(Platform* platform) { installed = platform; }

void ExitProcess(int code) {
  Current().Exit(code);
  std::abort();  // Exit does not return; this keeps the promise checkable.
}

int ExitCodeAfterConsole(Platform& system, int code, uint16_t consoleError) {
  if (consoleError == 0 || code != kExitSuccess) return code;
  char line[120];
  const int length = std::snprintf(
      line, sizeof line,
      "logtally: the console could not be written (DOS error %u); the run "
      "went on without it\n",
      unsigned(consoleError));
  if (length > 0) system.WriteDiagnostic(line, size_t(length));
  return kExitOutputFailed;
}

}  // namespace logtally::platform
