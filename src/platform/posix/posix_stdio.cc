/*
 * Readies descriptors 0 to 2 at start-up, writes to standard output and decides whether a screen
 * can be drawn there. The transcript and the drawn screen share the one sink of StandardOutput.
 * PrepareStandardStreams has to run before the program opens its files, or one of them could take
 * a closed standard number.
 */
#include "platform/posix/posix_stdio.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/console/terminal_console.h"
#include "platform/posix/errno_to_dos.h"
#include "platform/posix/posix_clock.h"

namespace logtally::platform {

namespace {

void OccupyIfClosed(int fd) {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  // The lowest free number is taken: `fd` itself, since the lower ones are
  // open by now.
  const int null = open("/dev/null", O_RDONLY);
  if (null >= 0 && null != fd) {
    dup2(null, fd);
    close(null);
  }
}

bool DrawsTheScreen() {
  if (!isatty(STDOUT_FILENO)) return false;
  const char* term = std::getenv("TERM");
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

}  // namespace

void PrepareStandardStreams() {
  std::signal(SIGPIPE, SIG_IGN);
  // Ascending order matters: with 0 and 2 closed, 0 is filled first, so the open for 2 gets 2.
  for (int fd = 0; fd <= 2; ++fd) OccupyIfClosed(fd);
}

uint16_t DescriptorSink::Put(const uint8_t* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t put = write(fd_, bytes + done, count - done);
    // Interrupted before any byte went out, so the same range is tried again.
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return DosErrorFromErrno(errno);
    // A write that takes nothing would otherwise repeat for ever.
    if (put == 0) return DosErrorFromErrno(ENOSPC);
    done += size_t(put);
  }
  return 0;
}

ByteSink& StandardOutput() {
  static DescriptorSink sink(STDOUT_FILENO);
  return sink;
}

ScreenSize TerminalSize(int fd) {
  winsize size{};
  // A terminal may report zero columns or rows, which is no usable size.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 ||
      size.ws_row == 0) {
    return kDosScreen;
  }
  return {size.ws_col, size.ws_row};
}

Console* TerminalScreen() {
  if (!DrawsTheScreen()) return nullptr;
  const ScreenSize size = TerminalSize(STDOUT_FILENO);
  static TerminalConsole terminal(StandardOutput(), size.width, size.height,
                                  MonotonicMillis);
  return &terminal;
}

}  // namespace logtally::platform
