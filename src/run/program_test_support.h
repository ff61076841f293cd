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

namespace logtally {

class ScratchBoard {
 public:
  ScratchBoard() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "logtally-board-XXXXXX")
            .string();
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
  }
  ~ScratchBoard() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchBoard(const ScratchBoard&) = delete;
  ScratchBoard& operator=(const ScratchBoard&) = delete;

  std::string Path(const std::string& name) const { return root_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(
        std::filesystem::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in),
            std::istreambuf_iterator<char>()};
  }
  bool Exists(const std::string& name) const {
    return std::filesystem::exists(Path(name));
  }

 private:
  std::string root_;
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
