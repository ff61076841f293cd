/*
 * Makes lock-table looks on a second thread, one at a time, with step_ as the handover between the
 * two. Ask sets the file and moves the step to kAsked, the watcher stores its finding and moves it
 * to kAnswered, and Collect takes the finding and goes back to kIdle. Ask, Collect and Stop must
 * run on one thread, since running_ and asked_ are plain fields.
 */
#include "platform/posix/posix_flock_watcher.h"

#include <signal.h>
#include <unistd.h>

#include "platform/posix/posix_system_calls.h"

namespace logtally::platform {

namespace {

FlockLookPace pacing = FlockLookPace::kAsItTakes;

}  // namespace

// The new thread takes on the signal mask of its creator: every signal is
// blocked around its creation.
bool FlockWatcher::StartThread() {
  sigset_t all;
  sigset_t earlier;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &earlier);
  running_ = pthread_create(&thread_, nullptr, &FlockWatcher::Watch, this) == 0;
  pthread_sigmask(SIG_SETMASK, &earlier, nullptr);
  if (running_) NameThread(thread_, kFlockWatcherName);
  return running_;
}

void* FlockWatcher::Watch(void* self) {
  static_cast<FlockWatcher*>(self)->WatchUntilStopped();
  return nullptr;
}

FlockWatcher::Step FlockWatcher::AwaitStepOtherThan(Step a, Step b) {
  Step step = step_.load(std::memory_order_acquire);
  while (step == a || step == b) {
    step_.wait(step, std::memory_order_acquire);
    step = step_.load(std::memory_order_acquire);
  }
  return step;
}

void FlockWatcher::WatchUntilStopped() {
  const int table = OpenLockTable();
  // An answer stays in place until it is collected, so kAnswered is waited out like kIdle;
  // otherwise the thread would end after its first look.
  while (AwaitStepOtherThan(Step::kIdle, Step::kAnswered) == Step::kAsked) {
    found_ = FlockOnFileIn(table, device_, inode_);
    step_.store(Step::kAnswered, std::memory_order_release);
    step_.notify_one();
  }
  if (table >= 0) close(table);
}

bool FlockWatcher::Ask(dev_t device, ino_t inode) {
  if (asked_ || (!running_ && !StartThread())) return false;
  // Written before the release store of kAsked, so that the watcher's acquire load sees both.
  device_ = device;
  inode_ = inode;
  step_.store(Step::kAsked, std::memory_order_release);
  step_.notify_one();
  asked_ = true;
  if (pacing != FlockLookPace::kAsItTakes) {
    AwaitStepOtherThan(Step::kAsked, Step::kAsked);
  }
  return true;
}

// The acquire load pairs with the watcher's release of kAnswered: its
// answer is then visible to this thread.
bool FlockWatcher::Answered() const {
  return asked_ && pacing != FlockLookPace::kSlow &&
         step_.load(std::memory_order_acquire) == Step::kAnswered;
}

FlockHeld FlockWatcher::Collect() {
  if (!asked_) return FlockHeld::kNone;
  AwaitStepOtherThan(Step::kAsked, Step::kAsked);
  const FlockHeld found = found_;
  // No wake is needed: the watcher would only go back to waiting on kIdle.
  step_.store(Step::kIdle, std::memory_order_relaxed);
  asked_ = false;
  return found;
}

void FlockWatcher::Stop() {
  if (!running_) return;
  // Without this wait a late kAnswered could overwrite kStopping, and the join would never return.
  Collect();  // the thread ends between looks
  step_.store(Step::kStopping, std::memory_order_relaxed);
  step_.notify_one();
  pthread_join(thread_, nullptr);
  running_ = false;
  asked_ = false;
  step_.store(Step::kIdle, std::memory_order_relaxed);
}

void PaceFlockLooks(FlockLookPace pace) { pacing = pace; }

}  // namespace logtally::platform
