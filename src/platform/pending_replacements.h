// The table of files replaced whole, kept alike on every system. A new file
// is written beside the earlier one and put in its place only when the run
// commits, so that a reader opening the name at any moment sees the whole
// earlier file or the whole new one, and a run that fails or is stopped
// leaves the earlier file as it was. A stop (a signal, a console event) may
// remove the new files while the run goes on, so every change to the table
// is made under `Hold`, which keeps the stop off meanwhile.
#pragma once

#include <cstdint>
#include <utility>

namespace logtally::platform {

inline constexpr int kPendingSlots = 4;  // the run replaces two bulletins

// `Slot` is the system's record of one replacement, with at least `pending`
// (its new file is one of ours, not yet committed or discarded) and
// `copyInto` (its target has other hard links, so the new bytes are
// written over the target's instead of renaming).
template <typename Slot, typename Hold>
class PendingReplacements {
 public:
  // The slots made so far, in the order they were made; those committed or
  // discarded are no longer pending.
  Slot* begin() { return slots_; }
  Slot* end() { return slots_ + count_; }

  // Frees the slots no longer pending when the table is full; false when
  // all of them still are.
  bool MakeRoom() {
    if (count_ == kPendingSlots) Compact();
    return count_ < kPendingSlots;
  }
  // The slot that the next replacement takes (MakeRoom true), to be filled
  // in under Hold and then added.
  Slot& Next() { return slots_[count_]; }
  void AddNext() {
    slots_[count_].pending = true;
    ++count_;
  }
  // Forgets the slot made last, whose new file `remove(slot)` removes.
  template <typename Remove>
  void DropLast(Remove remove) {
    Hold held;
    Slot& slot = slots_[--count_];
    remove(slot);
    slot.pending = false;
  }
  // Removes every new file not committed (`remove(slot)`), and forgets
  // them and any lost replacement.
  template <typename Remove>
  void DiscardAll(Remove remove) {
    Hold held;
    for (Slot& slot : *this) {
      if (!slot.pending) continue;
      remove(slot);
      slot.pending = false;
    }
    count_ = 0;
    lost_ = 0;
  }

  // A commit undone without the new file of one slot: that slot's DOS
  // error, which every later commit gives; 0 when none is lost.
  uint16_t Lost() const { return lost_; }
  void Lose(uint16_t code) { lost_ = code; }

  // Puts every pending new file in place, or none: each is renamed over
  // its target in turn, the targets with other hard links are rewritten in
  // place last (that cannot be undone), and a failure undoes the renames
  // made before it. `steps` does PutInPlace(slot) and CopyInto(slot), each
  // 0 or the system's error, Undo(slot, error) after a later failure, and
  // Finish(slot) after success, when the table empties. Returns 0 or the
  // first error. Called under Hold.
  template <typename Steps>
  auto PutAllInPlaceOrNone(Steps& steps)
      -> decltype(steps.PutInPlace(std::declval<Slot&>())) {
    decltype(steps.PutInPlace(std::declval<Slot&>())) error = 0;
    int done = 0;
    for (; done < count_; ++done) {
      Slot& slot = slots_[done];
      if (!slot.pending || slot.copyInto) continue;
      if ((error = steps.PutInPlace(slot)) != 0) break;
    }
    for (Slot& slot : *this) {
      if (error != 0) break;
      if (slot.pending && slot.copyInto) error = steps.CopyInto(slot);
    }
    for (int i = done - 1; i >= 0 && error != 0; --i) {
      if (slots_[i].pending && !slots_[i].copyInto)
        steps.Undo(slots_[i], error);
    }
    if (error != 0) return error;
    for (Slot& slot : *this) {
      if (slot.pending) steps.Finish(slot);
    }
    count_ = 0;
    return 0;
  }

 private:
  // Drops the slots that are no longer pending, keeping the order.
  void Compact() {
    Hold held;
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
      if (!slots_[i].pending) continue;
      if (kept != i) {
        slots_[kept] = slots_[i];
        slots_[i].pending = false;
      }
      ++kept;
    }
    count_ = kept;
  }

  Slot slots_[kPendingSlots] = {};
  int count_ = 0;
  uint16_t lost_ = 0;
};

}  // namespace logtally::platform
