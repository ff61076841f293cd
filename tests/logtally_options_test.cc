// The built program with -C DIR (a board directory other than the current
// one) and --check (a run that writes no bulletin).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "board_layout.h"
#include "program_test_support.h"

namespace logtally {
namespace {

using platform::LockHolder;
using platform::LockKind;

// Pat Sample calls in both logs, Lee Other in the second; the earlier
// bulletins of a previous run lie beside them. `prefix` puts the board in a
// directory of the scratch board.
void LayOutCheckedBoard(const ScratchBoard& board,
                        const std::string& prefix = "") {
  board.Write(prefix + "Logtally.CFG", BoardConfig("YES", "2"));
  board.Write(prefix + "logs/CALLER1",
              LoggedVisit("Pat Sample", "Anytown", "14:05", "14:31") +
                  "**********\r\n");
  board.Write(prefix + "logs/CALLER2",
              LoggedVisit("Pat Sample", "Anytown", "15:00", "15:09") +
                  LoggedVisit("Lee Other", "Elsewhere", "09:58", "10:07") +
                  "**********\r\n");
  board.Write(prefix + "BULL.TXT", kEarlierPlain);
  board.Write(prefix + "BULL.ANS", kEarlierAnsi);
}

// Every file of the board but the run's own output: its bytes and the time
// it was last written.
struct FileState {
  std::string bytes;
  std::filesystem::file_time_type written;
  bool operator==(const FileState&) const = default;
};

std::map<std::string, FileState> BoardFiles(const ScratchBoard& board) {
  namespace fs = std::filesystem;
  std::map<std::string, FileState> files;
  for (const auto& entry : fs::recursive_directory_iterator(board.Path(""))) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == ".out" || name == ".err") continue;
    files[entry.path().string()] = {
        platform::ReadWholeFile(entry.path().string()),
        fs::last_write_time(entry.path())};
  }
  return files;
}

// Both bulletins held with a lock that refuses any open for writing: a
// check never meets it, nor changes a byte or a file time of the board.
TEST(LogtallyOptionsTest, CheckShowsThePlainBulletinAndTouchesNoFile) {
  ScratchBoard board;
  LayOutCheckedBoard(board);
  const auto before = BoardFiles(board);
  LockHolder plainLock(board.Path("BULL.TXT"), LockKind::kFlockShared);
  LockHolder ansiLock(board.Path("BULL.ANS"), LockKind::kRecordRead);
  ASSERT_TRUE(plainLock.Holding() && ansiLock.Holding());
  ProgramRun run = RunProgram(board, "--check", "RETRY_COUNT=1");

  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find(" DOS error ["), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Reading Caller log #2\nLine #"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\nChecked: no bulletin was written.\n"
                         "The plain bulletin would go to BULL.TXT\n"
                         "The ANSI bulletin would go to BULL.ANS\n"
                         "The plain bulletin would read:\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\n" + CallerRow("Pat Sample", "Anytown", 2, 37) +
                         "\n" + CallerRow("Lee Other", "Elsewhere", 1, 10) +
                         "\n\n     There has been a total of 3 calls using 47 "
                         "minutes!\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\nCheck done: the board's files are as they were.\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("DONE!"), std::string::npos) << run.out;
  EXPECT_EQ(BoardFiles(board), before);
}

// A check ends as the run would: here with the missing second log.
TEST(LogtallyOptionsTest, CheckEndsWithTheCodeOfTheRun) {
  ScratchBoard board;
  LayOutCheckedBoard(board);
  std::filesystem::remove(board.Path("logs/CALLER2"));
  const auto before = BoardFiles(board);
  ProgramRun run = RunProgram(board, "--check");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.out.find("Runtime error 002 at OPEN logs/CALLER2.\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Checked:"), std::string::npos) << run.out;
  EXPECT_EQ(BoardFiles(board), before);
}

// -C DIR gives the console and the bulletins of a run started in DIR, with
// --check or without.
TEST(LogtallyOptionsTest, DirectoryOptionRunsAsIfStartedThere) {
  for (const char* check : {"", " --check"}) {
    SCOPED_TRACE(check);
    ScratchBoard inside;
    LayOutCheckedBoard(inside);
    ProgramRun there = RunProgram(inside, check);
    ScratchBoard outside;
    LayOutCheckedBoard(outside, "node 1/");
    ProgramRun elsewhere =
        RunProgram(outside, std::string("-C 'node 1'") + check);
    EXPECT_EQ(elsewhere.exitCode, there.exitCode);
    EXPECT_EQ(elsewhere.out, there.out);
    EXPECT_EQ(outside.Read("node 1/BULL.TXT"), inside.Read("BULL.TXT"));
    EXPECT_EQ(outside.Read("node 1/BULL.ANS"), inside.Read("BULL.ANS"));
  }
  ScratchBoard board;
  ProgramRun missing = RunProgram(board, "-C nowhere");
  EXPECT_EQ(missing.exitCode, 66);
  EXPECT_EQ(missing.err, "logtally: -C \"nowhere\": no such directory\n");
  EXPECT_EQ(missing.out, "");
  // A path past the system's limit on path lengths (4096 on Linux).
  std::string deep;
  for (int i = 0; i < 2100; ++i) deep += "d/";
  ProgramRun tooLong = RunProgram(board, "-C " + deep);
  EXPECT_EQ(tooLong.exitCode, 66);
  EXPECT_EQ(tooLong.err, "logtally: -C \"" + deep +
                             "\": the path is longer than the system allows\n");
  ProgramRun noValue = RunProgram(board, "-C");
  EXPECT_EQ(noValue.exitCode, 64);
  EXPECT_EQ(noValue.err.substr(0, noValue.err.find('\n')),
            "logtally: option -C needs a directory");
}

}  // namespace
}  // namespace logtally
