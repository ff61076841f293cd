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
constexpr uid_t kOtherUser = 4242;  // a uid that no account has

struct RootCase {
  const char* what;
  std::function<void(const ScratchBoard&)> arrange;
  const char* unsafe;  // the directory named, inside the board; null for none
  const char* why;     // the reason the report gives
  const char* plain = "BULL.TXT";  // the plain bulletin's name
};

void Lay(const ScratchBoard& board, const char* plain) {
  LayOutBoard(board, BoardConfig("NO", "1", plain, "BULL.ANS"),
              {{"logs/CALLER", ""}});
  WriteEarlierBulletins(board);
  chmod(board.Path("").c_str(), 0755);
}

bool HaveSetfacl() { return std::system("command -v setfacl >/dev/null") == 0; }

void RunShell(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Every way to the configuration, a log or a bulletin is checked from the
// root of the file system down: owners, mode bits and access control lists
// of every directory, and of every directory that a link leads through.
TEST(LogtallyRootTest, RefusesBeforeOpeningAnythingWhereOthersMayWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const std::string other = std::to_string(kOtherUser);
  const RootCase cases[] = {
      {"a safe board", [](const ScratchBoard&) {}, nullptr, ""},
      {"a board anyone may write",
       [](const ScratchBoard& b) { chmod(b.Path("").c_str(), 0777); }, "",
       "all users may write"},
      {"a board of another user, read-only to its owner",
       [](const ScratchBoard& b) {
         (void)!chown(b.Path("").c_str(), kOtherUser, 0);
         chmod(b.Path("").c_str(), 0555);
       },
       "", "owned by uid 4242"},
      {"a log directory of another group",
       [](const ScratchBoard& b) {
         (void)!chown(b.Path("logs").c_str(), 0, kNobody);
         chmod(b.Path("logs").c_str(), 0775);
       },
       "logs", "group 65534 may write"},
      {"a bulletin linked into a directory anyone may write",
       [](const ScratchBoard& b) {
         b.Write("open/target.txt", "not a bulletin\r\n");
         chmod(b.Path("open").c_str(), 01777);
         std::filesystem::remove(b.Path("BULL.TXT"));
         std::filesystem::create_symlink("open/target.txt", b.Path("BULL.TXT"));
       },
       "open", "all users may write (sticky)"},
      {"a bulletin in a safe directory linked from there into an open one",
       [](const ScratchBoard& b) {
         b.Write("open/target.txt", "not a bulletin\r\n");
         chmod(b.Path("open").c_str(), 0777);
         std::filesystem::create_directories(b.Path("bull"));
         std::filesystem::create_symlink("../open/target.txt",
                                         b.Path("bull/BULL.TXT"));
       },
       "open", "all users may write", "bull/BULL.TXT"},
      {"a bulletin linked to a device through another user's directory",
       [](const ScratchBoard& b) {
         std::filesystem::create_directories(b.Path("evil"));
         std::filesystem::create_symlink("/dev/null", b.Path("evil/n2"));
         (void)!chown(b.Path("evil").c_str(), kOtherUser, kOtherUser);
         std::filesystem::remove(b.Path("BULL.TXT"));
         std::filesystem::create_symlink("evil/n2", b.Path("BULL.TXT"));
       },
       "evil", "owned by uid 4242"},
      {"a bulletin directory whose parent belongs to another user",
       [](const ScratchBoard& b) {
         std::filesystem::create_directories(b.Path("data/bull"));
         (void)!chown(b.Path("data").c_str(), kOtherUser, kOtherUser);
       },
       "data", "owned by uid 4242", "data/bull/BULL.TXT"},
  };
  for (const RootCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchBoard board;
    Lay(board, c.plain);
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
    EXPECT_NE(
        run.out.find("Refusing to run as root: the directory " + directory +
                     " may be changed by other users (" + c.why + ")"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Run Logtally as the board's owner instead"),
              std::string::npos);
    EXPECT_EQ(run.out.find("Writing the bulletins"), std::string::npos);
    EXPECT_EQ(board.Read("BULL.ANS"), kEarlierAnsi);
    if (!earlierTarget.empty()) {
      EXPECT_EQ(board.Read("open/target.txt"), earlierTarget);
    }
  }
}

// An access control list that lets another user write the board directory
// is found though the mode bits say 0755; one that lets only root write is
// no reason to refuse.
TEST(LogtallyRootTest, AnAccessControlListThatLetsAnotherUserWriteIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  if (!HaveSetfacl()) GTEST_SKIP() << "needs setfacl (Debian's acl)";
  ScratchBoard board;
  Lay(board, "BULL.TXT");
  const std::string dir = "'" + board.Path("") + "'";
  RunShell("setfacl -m u:0:rwx,g:0:rwx " + dir);
  EXPECT_EQ(RunProgram(board).exitCode, 0);
  RunShell("setfacl -m u:4242:rwx " + dir);
  const ProgramRun run = RunProgram(board);
  EXPECT_EQ(run.exitCode, 77) << run.out;
  EXPECT_NE(run.out.find("(an ACL lets uid 4242 write)"), std::string::npos)
      << run.out;
  // A mask without write takes the right away again.
  RunShell("setfacl -m m::rx " + dir);
  EXPECT_EQ(RunProgram(board).exitCode, 0) << RunProgram(board).out;
  // A long list is read whole: the entry that lets write comes after
  // seventy that do not.
  std::string entries;
  for (int uid = 5001; uid <= 5070; ++uid) {
    entries += "u:" + std::to_string(uid) + ":rx,";
  }
  RunShell("setfacl -b " + dir + " && setfacl -m " + entries + "u:4242:rwx " +
           dir);
  const ProgramRun longList = RunProgram(board);
  EXPECT_EQ(longList.exitCode, 77) << longList.out;
  EXPECT_NE(longList.out.find("(an ACL lets uid 4242 write)"),
            std::string::npos)
      << longList.out;
}

// The board's own user may run it in a directory that others may write.
TEST(LogtallyRootTest, OrdinaryUserRunsAsBefore) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to become another user";
  ScratchBoard board;
  Lay(board, "BULL.TXT");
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
  Lay(board, "BULL.TXT");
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
