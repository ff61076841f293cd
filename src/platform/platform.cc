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

}  // namespace logtally::platform
