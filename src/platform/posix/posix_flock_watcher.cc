#include "platform/posix/posix_flock_watcher.h"

#include <signal.h>

namespace logtally::platform {

// The new thread takes on the signal mask of its creator: every signal is
// blocked around its creation.
bool FlockWatcher::StartThread() {
  sigset_t all;
  sigset_t earlier;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &earlier);
  running_ = pthread_create(&thread_, nullptr, &FlockWatcher::Watch, this) == 0;
  pthread_sigmask(SIG_SETMASK, &earlier, nullptr);
  return running_;
}

void* FlockWatcher::Watch(void* self) {
  static_cast<FlockWatcher*>(self)->WatchUntilStopped();
  return nullptr;
}

void FlockWatcher::WatchUntilStopped() {
  pthread_mutex_lock(&mutex_);
  for (;;) {
    while (step_ == Step::kIdle || step_ == Step::kAnswered) {
      pthread_cond_wait(&asking_, &mutex_);
    }
    if (step_ == Step::kStopping) break;
    const dev_t device = device_;
    const ino_t inode = inode_;
    pthread_mutex_unlock(&mutex_);
    const FlockHeld found = FlockOnFile(device, inode);
    pthread_mutex_lock(&mutex_);
    if (step_ == Step::kAsked) {
      found_ = found;
      step_ = Step::kAnswered;
      pthread_cond_signal(&answering_);
    }
  }
  pthread_mutex_unlock(&mutex_);
}

bool FlockWatcher::Ask(dev_t device, ino_t inode) {
  if (asked_ || (!running_ && !StartThread())) return false;
  pthread_mutex_lock(&mutex_);
  device_ = device;
  inode_ = inode;
  step_ = Step::kAsked;
  pthread_cond_signal(&asking_);
  pthread_mutex_unlock(&mutex_);
  asked_ = true;
  return true;
}

FlockHeld FlockWatcher::Collect() {
  if (!asked_) return FlockHeld::kNone;
  pthread_mutex_lock(&mutex_);
  while (step_ != Step::kAnswered) pthread_cond_wait(&answering_, &mutex_);
  const FlockHeld found = found_;
  step_ = Step::kIdle;
  pthread_mutex_unlock(&mutex_);
  asked_ = false;
  return found;
}

void FlockWatcher::Stop() {
  if (!running_) return;
  pthread_mutex_lock(&mutex_);
  step_ = Step::kStopping;
  pthread_cond_signal(&asking_);
  pthread_mutex_unlock(&mutex_);
  pthread_join(thread_, nullptr);
  running_ = false;
  asked_ = false;
  step_ = Step::kIdle;
}

}  // namespace logtally::platform
