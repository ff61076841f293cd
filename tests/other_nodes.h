// Other nodes of the board for the end-to-end tests, each a real second
// process: one that appends whole visits to a caller log without a lock,
// and one that keeps files open for reading and reads them over and over.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/second_process.h"

namespace logtally {

// A second node that appends whole visits of one caller to a log, each in
// a single write(2) with O_APPEND and without any lock, every 200
// microseconds, until it is stopped or has written `limit` visits.
class Appender {
 public:
  Appender(const std::string& path, const std::string& visit, int limit)
      : process_([&](const platform::ChildSide& child) {
          return AppendVisits(child, path, visit, limit);
        }) {}

  // Stops the appending and waits for the end of the process; its exit
  // code (0: every write was whole), or -1.
  int Stop() { return process_.Release(); }

 private:
  static int AppendVisits(const platform::ChildSide& child,
                          const std::string& path, const std::string& visit,
                          int limit) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0) return 1;
    for (int written = 0; written < limit && !child.Released(0); ++written) {
      if (write(fd, visit.data(), visit.size()) !=
          static_cast<ssize_t>(visit.size())) {
        return 2;
      }
      usleep(200);
    }
    return 0;
  }

  platform::SecondProcess process_;
};

// A second node that opens files for reading without any lock and reads
// them over and over from the start until it is released.
class Reader {
 public:
  explicit Reader(const std::vector<std::string>& paths)
      : process_([&](const platform::ChildSide& child) {
          return ReadOverAndOver(child, paths);
        }),
        reading_(process_.WaitUntilReady()) {}

  bool Reading() const { return reading_; }
  void Release() { process_.Release(); }

 private:
  static int ReadOverAndOver(const platform::ChildSide& child,
                             const std::vector<std::string>& paths) {
    std::vector<int> fds;
    for (const std::string& path : paths) {
      fds.push_back(open(path.c_str(), O_RDONLY));
      if (fds.back() < 0) return 1;
    }
    if (!child.SignalReady(true)) return 1;
    char buffer[4096];
    while (!child.Released(1)) {
      for (int fd : fds) {
        for (off_t at = 0; pread(fd, buffer, sizeof buffer, at) > 0;
             at += sizeof buffer) {
        }
      }
    }
    return 0;
  }

  platform::SecondProcess process_;
  bool reading_ = false;
};

}  // namespace logtally
