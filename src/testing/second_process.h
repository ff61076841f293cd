// A second process beside a test, forked from it: the child runs a body
// that tells the test by a pipe when it is ready, and waits on another
// pipe until the test releases it. Lock holders and the other nodes of a
// board in the end-to-end tests are built on it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace logtally::platform {

// The child's ends of the two pipes.
class ChildSide {
 public:
  ChildSide(int ready, int release) : ready_(ready), release_(release) {}

  // Tells the test whether the child got ready (false: it could not); false
  // when the word could not be written.
  bool SignalReady(bool ready) const {
    const char word = ready ? 'y' : 'n';
    return write(ready_, &word, 1) == 1;
  }
  // Waits until the test releases the child.
  void WaitForRelease() const {
    char byte;
    (void)!read(release_, &byte, 1);
  }
  // Whether the test has released the child, waiting at most `millis`
  // milliseconds for it.
  bool Released(int millis) const {
    struct pollfd released = {release_, POLLIN, 0};
    return poll(&released, 1, millis) != 0;
  }

 private:
  int ready_;
  int release_;
};

class SecondProcess {
 public:
  // Forks a child that runs `body` and exits with the code it returns. The
  // child ends with _exit, so nothing of the test framework runs twice.
  explicit SecondProcess(const std::function<int(const ChildSide&)>& body) {
    int ready[2];
    int release[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    if (pipe2(release, O_CLOEXEC) != 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      _exit(body(ChildSide(ready[1], release[0])));
    }
    close(ready[1]);
    close(release[0]);
    ready_ = ready[0];
    release_ = release[1];
    if (pid_ < 0) Release();
  }
  ~SecondProcess() { Release(); }
  SecondProcess(const SecondProcess&) = delete;
  SecondProcess& operator=(const SecondProcess&) = delete;

  // Waits for the child's word: true when it is ready, false when it could
  // not get ready or ended without a word.
  bool WaitUntilReady() {
    char word = 'n';
    const bool ready =
        ready_ >= 0 && read(ready_, &word, 1) == 1 && word == 'y';
    CloseEnd(ready_);
    return ready;
  }

  // Releases the child and waits for its end; its exit code, or -1 when it
  // did not exit normally (or was never started). The release is a byte,
  // not the close of the pipe, as later children hold copies of its end.
  int Release() {
    if (release_ >= 0) (void)!write(release_, "x", 1);
    CloseEnd(release_);
    CloseEnd(ready_);
    if (pid_ <= 0) return -1;
    int status = 0;
    const bool reaped = waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static void CloseEnd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }

  pid_t pid_ = -1;
  int ready_ = -1;
  int release_ = -1;
};

}  // namespace logtally::platform
