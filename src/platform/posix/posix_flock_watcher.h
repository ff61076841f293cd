// A thread that looks in the lock table (posix_flock_table.h) for the flock
// locks on one file while that file is read, so that the look, whose cost
// grows with every lock on the machine, overlaps the reading instead of
// stopping it. The thread is started by the first look asked of it and
// ended by Stop; it holds off every signal, so that the stop signals reach
// the reading thread, which holds them off around its renames.
#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <atomic>

#include "platform/posix/posix_flock_table.h"

namespace logtally::platform {

// The thread's name, as `ps -L` and `top -H` show it.
inline constexpr char kFlockWatcherName[] = "logtally-locks";

class FlockWatcher {
 public:
  FlockWatcher() = default;
  ~FlockWatcher() { Stop(); }
  FlockWatcher(const FlockWatcher&) = delete;
  FlockWatcher& operator=(const FlockWatcher&) = delete;

  // Starts a look for flock locks on the file of `device` and `inode`; it
  // sees every lock taken before this call. False, with no look started,
  // when no thread can be had, or while an earlier look is uncollected.
  bool Ask(dev_t device, ino_t inode);
  // True from Ask until Collect.
  bool Asked() const { return asked_; }
  // True once the look asked has been made, so that Collect returns at
  // once; it never waits.
  bool Answered() const;
  // Waits for the look asked and returns the strongest lock it found
  // (none when no look was asked).
  FlockHeld Collect();
  // Ends the thread, once it has finished a look in flight.
  void Stop();

 private:
  enum class Step { kIdle, kAsked, kAnswered, kStopping };

  bool StartThread();
  static void* Watch(void* self);
  void WatchUntilStopped();
  // Waits until the step is neither of `a` and `b`, and returns it.
  Step AwaitStepOtherThan(Step a, Step b);

  // Used by the reading thread alone.
  pthread_t thread_{};
  bool running_ = false;
  bool asked_ = false;
  // Shared with the watching thread: the fields below `step_` are handed
  // over by its changes (to kAsked by the reader, to kAnswered by the
  // watcher).
  std::atomic<Step> step_{Step::kIdle};
  dev_t device_ = 0;
  ino_t inode_ = 0;
  FlockHeld found_ = FlockHeld::kNone;
};

// Tests pick how long a look takes: as long as it takes, or made before
// Ask returns and then Answered at once (prompt), or only once collected
// (slow, as a look that takes longer than any reading would).
enum class FlockLookPace { kAsItTakes, kPrompt, kSlow };
void PaceFlockLooks(FlockLookPace pace);

}  // namespace logtally::platform
