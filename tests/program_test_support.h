// Helpers for tests that run the built program: a scratch board directory,
// today's date stamp, a run with its exit code and output (waited for, or
// in the background beside the test), a logged visit and the rows of a
// plain bulletin. The configuration and line helpers come from testing/.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "testing/posix_test_support.h"
#include "testing/test_text.h"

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

// The shell command that runs the built program in `board` with
// `arguments` (already quoted for the shell) and `environment` assignments
// such as "RETRY_COUNT=2"; RETRY_COUNT is cleared first, so that only the
// test's own value counts. Standard input is /dev/null, standard error goes
// to .err and standard output as `output` redirects it. A run that outlives
// 60 seconds is killed (exit code 124), so that a hang fails the test.
// `launcher` is a command that runs the program, such as a tracer.
inline std::string ProgramCommand(const ScratchBoard& board,
                                  const std::string& arguments,
                                  const std::string& environment,
                                  const std::string& output = ">.out",
                                  const std::string& launcher = "") {
  return "cd '" + board.Path("") +
         "' && exec timeout -k 5 60 env -u RETRY_COUNT " + environment + " " +
         launcher + " " LOGTALLY_RUNNER " '" LOGTALLY_BINARY "' " + arguments +
         " " + output + " 2>.err </dev/null";
}

// The run's exit code (-1 when it did not exit) and its output, which is
// then removed from the board.
inline ProgramRun CollectRun(const ScratchBoard& board, int status) {
  ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                 board.Read(".out"), board.Read(".err")};
  std::filesystem::remove(board.Path(".out"));
  std::filesystem::remove(board.Path(".err"));
  return run;
}

// Runs the built program in `board` and waits for its end (see
// ProgramCommand).
inline ProgramRun RunProgram(const ScratchBoard& board,
                             const std::string& arguments = "",
                             const std::string& environment = "",
                             const std::string& output = ">.out") {
  std::string command = ProgramCommand(board, arguments, environment, output);
  return CollectRun(board, std::system(command.c_str()));
}

// How many times `needle` stands in `haystack`, without overlaps.
inline int CountOf(const std::string& haystack, const std::string& needle) {
  int count = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

// The built program running in `board` beside the test, in a process group
// of its own. The destructor kills the group and reaps it when the test has
// not waited for the end, so that no process outlives a failed test.
class BackgroundProgram {
 public:
  explicit BackgroundProgram(const ScratchBoard& board,
                             const std::string& environment = "")
      : board_(board) {
    const std::string command = ProgramCommand(board, "", environment);
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      execl("/bin/sh", "sh", "-c", command.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
  }
  ~BackgroundProgram() {
    if (pid_ <= 0 || ended_) return;
    kill(-pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  bool Started() const { return pid_ > 0; }

  // Sends `signal` to the program's process group, as a terminal or a
  // service manager would.
  void Signal(int signal) const {
    if (pid_ > 0) kill(-pid_, signal);
  }

  // Waits until the console transcript holds `text` `times` times, the
  // program has ended or `limit` has passed; true when the text was seen.
  bool WaitForConsole(
      const std::string& text, int times = 1,
      std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      // Checked before the transcript, so that a program that has just
      // ended is seen with all of its output.
      const bool ended = Ended();
      if (CountOf(board_.Read(".out"), text) >= times) return true;
      if (ended || std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Whether the program has ended; reaps it when it has.
  bool Ended() {
    if (pid_ <= 0) return true;
    if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return ended_;
  }

  // Waits for the end of the run (at most the 60 seconds of its timeout).
  ProgramRun Wait() {
    if (pid_ > 0 && !ended_ && waitpid(pid_, &status_, 0) == pid_) {
      ended_ = true;
    }
    return CollectRun(board_, ended_ ? status_ : -1);
  }

 private:
  const ScratchBoard& board_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

// Today's local date as MM-DD-YY, the form of dated log lines.
inline std::string TodayStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%m-%d-%y", &local);
  return stamp;
}

// One visit as a board logs it: a separator, then the logon and the logoff
// line of today (times HH:MM), each line ended by `lineEnd`.
inline std::string LoggedVisit(const std::string& name,
                               const std::string& place,
                               const std::string& from, const std::string& to,
                               const std::string& lineEnd = "\r\n") {
  const std::string today = TodayStamp();
  return "**********" + lineEnd + today + " (" + from + ") " + name + " (A) " +
         place + lineEnd + today + " (" + to + ") Logoff" + lineEnd;
}

// A caller row as both bulletins write it (74 columns): name and place in
// 25 columns each, the calls and the minutes with their words.
inline std::string CallerRow(const std::string& name, const std::string& place,
                             int calls, int minutes) {
  auto rightAligned = [](int value, size_t width) {
    std::string digits = std::to_string(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, ' ') +
           digits;
  };
  return Padded(name) + " " + Padded(place) + " " + rightAligned(calls, 2) +
         (calls == 1 ? " call " : " calls") + "   " + rightAligned(minutes, 3) +
         (minutes == 1 ? " minute " : " minutes");
}

// The lines of a bulletin, without their CR LF ends.
inline std::vector<std::string> BulletinLines(const std::string& bulletin) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = bulletin.find("\r\n"); end != std::string::npos;
       end = bulletin.find("\r\n", start)) {
    lines.push_back(bulletin.substr(start, end - start));
    start = end + 2;
  }
  if (start < bulletin.size()) lines.push_back(bulletin.substr(start));
  return lines;
}

// The caller rows of a plain bulletin (the lines from the fifth up to the
// next empty one); none when it shows the first-caller notice instead.
inline std::vector<std::string> PlainBulletinRows(const std::string& bulletin) {
  const std::vector<std::string> lines = BulletinLines(bulletin);
  std::vector<std::string> rows;
  if (lines.size() < 4 ||
      lines[2].find("Here is a list of names") == std::string::npos) {
    return rows;
  }
  for (size_t i = 4; i < lines.size() && !lines[i].empty(); ++i) {
    rows.push_back(lines[i]);
  }
  return rows;
}

// The totals line of a plain bulletin, without its leading blanks; empty
// when there is none.
inline std::string PlainTotalsLine(const std::string& bulletin) {
  for (const std::string& line : BulletinLines(bulletin)) {
    const size_t at = line.find("There has been a total of ");
    if (at != std::string::npos) return line.substr(at);
  }
  return "";
}

}  // namespace logtally
