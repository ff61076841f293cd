#include "platform/platform.h"

#include <cstdlib>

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

}  // namespace logtally::platform
