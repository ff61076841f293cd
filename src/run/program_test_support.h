// Helpers for tests that run the built program: a scratch board directory,
// today's date stamp and a run with its exit code and output.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/posix_test_support.h"

namespace logtally {

// A scratch board directory, removed with everything in it at the end of
// the scope.
class ScratchBoard {
 public:
  std::string Path(const std::string& name) const { return dir_.Path(name); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(
        std::filesystem::path(Path(name)).parent_path());
    platform::WriteWholeFile(Path(name), bytes);
  }
  std::string Read(const std::string& name) const {
    return platform::ReadWholeFile(Path(name));
  }

 private:
  platform::ScopedTempDir dir_;
};

struct ProgramRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs the built program in `board` with `arguments` (already quoted for the
// shell) and `environment` assignments such as "RETRY_COUNT=2".
inline ProgramRun RunProgram(const ScratchBoard& board,
                             const std::string& arguments = "",
                             const std::string& environment = "") {
  std::string command = "cd '" + board.Path("") + "' && env " + environment +
                        " '" LOGTALLY_BINARY "' " + arguments +
                        " >.out 2>.err </dev/null";
  int status = std::system(command.c_str());
  ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                 board.Read(".out"), board.Read(".err")};
  std::filesystem::remove(board.Path(".out"));
  std::filesystem::remove(board.Path(".err"));
  return run;
}

// Today's local date as MM-DD-YY, the form of dated log lines.
inline std::string TodayStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%m-%d-%y", &local);
  return stamp;
}

inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace logtally
