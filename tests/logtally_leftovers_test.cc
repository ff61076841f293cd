// What a killed run leaves in the bulletin directory (its new files, its
// commit lock) is removed by the next run, which leaves both bulletins new
// and nothing else behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <set>
#include <string>

#include "board_layout.h"
#include "program_test_support.h"

namespace logtally {
namespace {

std::set<std::string> Entries(const ScratchBoard& board) {
  std::set<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(board.Path(""))) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(LogtallyLeftoversTest, NextRunRemovesWhatAKilledRunLeft) {
  ScratchBoard board;
  LayOutBoard(board, BoardConfig("NO", "1"), {{"logs/CALLER", ""}});
  WriteEarlierBulletins(board);
  const std::set<std::string> earlier = Entries(board);
  {
    // Held by another node, the ANSI bulletin keeps the run waiting after
    // the plain bulletin's new file is made; then the run is killed.
    platform::LockHolder node(board.Path("BULL.ANS"),
                              platform::LockKind::kFlockExclusive);
    ASSERT_TRUE(node.Holding());
    BackgroundProgram killed(board);
    ASSERT_TRUE(killed.WaitForConsole("during [CREAT]"));
    killed.Signal(SIGKILL);
    killed.Wait();
  }
  board.Write(".logtally.lock", "");  // as a run killed in its commit leaves
  EXPECT_GT(Entries(board).size(), earlier.size());
  ExpectEarlierBulletins(board);

  const ProgramRun run = RunProgram(board);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out.find("DOS error"), std::string::npos) << run.out;
  EXPECT_NE(board.Read("BULL.TXT"), kEarlierPlain);
  EXPECT_NE(board.Read("BULL.ANS"), kEarlierAnsi);
  EXPECT_EQ(Entries(board), earlier);
}

}  // namespace
}  // namespace logtally
