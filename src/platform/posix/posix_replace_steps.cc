/*
 * Holds one process-wide hook that picks the errno a step fails with; without it, steps get 0.
 */
#include "platform/posix/posix_replace_steps.h"

namespace logtally::platform {

namespace {
ReplaceStepHook installedHook = nullptr;
}

void SetReplaceStepHook(ReplaceStepHook hook) { installedHook = hook; }

int ReplaceStepFault(ReplaceStep step) {
  return installedHook == nullptr ? 0 : installedHook(step);
}

}  // namespace logtally::platform
