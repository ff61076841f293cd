// Run by root, the program refuses a board where another user could make a
// file name lead anywhere: a directory that holds the configuration, a log
// or a bulletin, or that a link on the way passes through, writable by a
// user other than root or a group other than root's. Runs by other users
// are unchanged. Skipped where the tests do not run as root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "board_layout.h"
#include "program_test_support.h"

namespace logtally {
namespace {

constexpr uid_t kNobody = 65534;

struct RootCase {
  const char* what;
  std::function<void(const ScratchBoard&)> arrange;
  const char* unsafe;  // the directory named, inside the board; "" for none
};

void Lay(const ScratchBoard& board) {
  LayOutBoard(board, BoardConfig("NO", "1"), {{"logs/CALLER", ""}});
  WriteEarlierBulletins(board);
  chmod(board.Path("").c_str(), 0755);
}

TEST(LogtallyRootTest, RefusesBeforeOpeningAnythingWhereOthersMayWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const RootCase cases[] = {
      {"a safe board", [](const ScratchBoard&) {}, nullptr},
      {"a board anyone may write",
       [](const ScratchBoard& b) { chmod(b.Path("").c_str(), 0777); }, ""},
      {"a board of another user",
       [](const ScratchBoard& b) {
         (void)!chown(b.Path("").c_str(), kNobody, 0);
       },
       ""},
      {"a log directory of another group",
       [](const ScratchBoard& b) {
         (void)!chown(b.Path("logs").c_str(), 0, kNobody);
         chmod(b.Path("logs").c_str(), 0775);
       },
       "logs"},
      {"a bulletin linked into a directory anyone may write",
       [](const ScratchBoard& b) {
         b.Write("open/target.txt", "not a bulletin\r\n");
         chmod(b.Path("open").c_str(), 01777);
         std::filesystem::remove(b.Path("BULL.TXT"));
         std::filesystem::create_symlink("open/target.txt", b.Path("BULL.TXT"));
       },
       "open"},
  };
  for (const RootCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchBoard board;
    Lay(board);
    c.arrange(board);
    const std::string earlierTarget =
        std::filesystem::exists(board.Path("open/target.txt"))
            ? board.Read("open/target.txt")
            : "";
    const ProgramRun run = RunProgram(board);
    if (c.unsafe == nullptr) {
      EXPECT_EQ(run.exitCode, 0) << run.out;
      continue;
    }
    EXPECT_EQ(run.exitCode, 77) << run.out;
    const std::string directory =
        std::filesystem::canonical(board.Path(c.unsafe)).string();
    EXPECT_NE(run.out.find("Refusing to run as root: the directory " +
                           directory + " may be written by other users"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Run Logtally as the board's owner instead"),
              std::string::npos);
    EXPECT_EQ(run.out.find("Writing the bulletins"), std::string::npos);
    EXPECT_EQ(board.Read("BULL.ANS"), kEarlierAnsi);
    if (!earlierTarget.empty()) {
      EXPECT_EQ(board.Read("open/target.txt"), earlierTarget);
    } else {
      EXPECT_EQ(board.Read("BULL.TXT"), kEarlierPlain);
    }
  }
}

// The board's own user may run it in a directory that others may write.
TEST(LogtallyRootTest, OrdinaryUserRunsAsBefore) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to become another user";
  ScratchBoard board;
  Lay(board);
  chmod(board.Path("").c_str(), 0777);
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(board.Path(""))) {
    (void)!chown(entry.path().c_str(), kNobody, kNobody);
  }
  const std::string command = "cd '" + board.Path("") +
                              "' && runuser -u nobody -- " LOGTALLY_RUNNER
                              " '" LOGTALLY_BINARY "' >.out 2>&1 </dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << board.Read(".out");
  EXPECT_NE(board.Read("BULL.TXT"), kEarlierPlain);
}

// In a sticky board directory, a bulletin that another user owns cannot be
// replaced by this one: the run is refused before anything is replaced,
// and both earlier bulletins stay.
TEST(LogtallyRootTest, StickyDirectoryRefusesAnotherUsersBulletinAtTheStart) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to become other users";
  ScratchBoard board;
  Lay(board);
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(board.Path(""))) {
    (void)!chown(entry.path().c_str(), kNobody, kNobody);
  }
  chmod(board.Path("").c_str(), 01777);
  chmod(board.Path("BULL.ANS").c_str(), 0666);
  (void)!chown(board.Path("BULL.ANS").c_str(), kNobody - 1, kNobody - 1);
  const std::string command =
      "cd '" + board.Path("") +
      "' && RETRY_COUNT=1 runuser -u nobody -- " LOGTALLY_RUNNER
      " '" LOGTALLY_BINARY "' >.out 2>&1 </dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_NE(board.Read(".out").find(
                " DOS error [ACCESS DENIED] on file [BULL.ANS] during [CREAT]"),
            std::string::npos)
      << board.Read(".out");
  ExpectEarlierBulletins(board);
}

}  // namespace
}  // namespace logtally
