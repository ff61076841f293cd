// Putting a run's new files in place as one unit, in the same order on
// every platform: each is renamed over its target in turn, the targets with
// other hard links are rewritten in place last (that cannot be undone), and
// a failure undoes the renames made before it.
#pragma once

namespace logtally::platform {

// `steps` tells for a slot: Pending, CopiesInto; and does PutInPlace and
// CopyInto (each 0 or the system's error), Undo (slot, error) after a later
// failure, Finish after success. Returns 0 or the first error.
template <typename Slot, typename Steps>
auto PutAllInPlaceOrNone(Slot* slots, int count, Steps& steps)
    -> decltype(steps.PutInPlace(slots[0])) {
  decltype(steps.PutInPlace(slots[0])) error = 0;
  int done = 0;
  for (; done < count; ++done) {
    Slot& slot = slots[done];
    if (!steps.Pending(slot) || steps.CopiesInto(slot)) continue;
    if ((error = steps.PutInPlace(slot)) != 0) break;
  }
  for (int i = 0; i < count && error == 0; ++i) {
    if (steps.Pending(slots[i]) && steps.CopiesInto(slots[i])) {
      error = steps.CopyInto(slots[i]);
    }
  }
  for (int i = done - 1; i >= 0 && error != 0; --i) {
    if (steps.Pending(slots[i]) && !steps.CopiesInto(slots[i])) {
      steps.Undo(slots[i], error);
    }
  }
  if (error != 0) return error;
  for (int i = 0; i < count; ++i) {
    if (steps.Pending(slots[i])) steps.Finish(slots[i]);
  }
  return 0;
}

}  // namespace logtally::platform
