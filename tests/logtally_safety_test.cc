// The commit against what a killed run, another user or a failing disk
// leaves: names a killed run left, a name swapped while the run waits for
// the commit lock, an undo that fails, a hard-linked bulletin on a disk too
// small to rewrite it. The exit code always tells the pair: 0 or 74 with
// both bulletins new, 71 to 73 naming a bulletin that is neither, any other
// code with both earlier.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "board_layout.h"
#include "program_test_support.h"

namespace logtally {
namespace {

std::set<std::string> Entries(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_ino;
}

void LayOneVisitBoard(const ScratchBoard& board) {
  LayOutBoard(
      board, BoardConfig("NO", "1"),
      {{"logs/CALLER", LoggedVisit("Pat Sample", "Anytown", "14:05", "14:31") +
                           "**********\r\n"}});
  WriteEarlierBulletins(board);
}

// The extra names that a run killed in its commit leaves (a backup and a
// spare, both further names of a bulletin) are gone before the next run
// decides how to commit: it renames as ever, so the bulletin is a new file
// and not rewritten in place, and nothing is left.
TEST(LogtallySafetyTest, AKilledRunsExtraNamesChangeNothingAboutTheNextCommit) {
  ScratchBoard board;
  LayOneVisitBoard(board);
  const std::set<std::string> earlier = Entries(board.Path(""));
  ASSERT_EQ(link(board.Path("BULL.TXT").c_str(),
                 board.Path(".logtally.Ab3dE9.earlier").c_str()),
            0);
  ASSERT_EQ(link(board.Path("BULL.ANS").c_str(),
                 board.Path(".logtally.Zz0yX1").c_str()),
            0);
  const ino_t plainBefore = InodeOf(board.Path("BULL.TXT"));
  const ino_t ansiBefore = InodeOf(board.Path("BULL.ANS"));
  const ProgramRun run = RunProgram(board);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(InodeOf(board.Path("BULL.TXT")), plainBefore);
  EXPECT_NE(InodeOf(board.Path("BULL.ANS")), ansiBefore);
  EXPECT_NE(board.Read("BULL.TXT"), kEarlierPlain);
  EXPECT_EQ(Entries(board.Path("")), earlier);
}

// A hard-linked bulletin swapped for a link to another file while the run
// waits for the commit lock: nothing is written through the link, the run
// says which name changed and ends with a failure code, the ANSI bulletin
// as it was.
TEST(LogtallySafetyTest, ANameSwappedDuringTheCommitIsNotFollowed) {
  ScratchBoard board;
  LayOneVisitBoard(board);
  board.Write("node2/BULL.TXT", "");
  std::filesystem::remove(board.Path("node2/BULL.TXT"));
  ASSERT_EQ(link(board.Path("BULL.TXT").c_str(),
                 board.Path("node2/BULL.TXT").c_str()),
            0);
  board.Write("victim", "the victim's own file\n");
  ProgramRun finished;
  board.Write(".logtally.lock", "");
  {
    platform::LockHolder holder(board.Path(".logtally.lock"),
                                platform::LockKind::kFlockExclusive);
    ASSERT_TRUE(holder.Holding());
    BackgroundProgram run(board);
    ASSERT_TRUE(run.WaitForConsole("Writing the bulletins"));
    usleep(300'000);  // the bulletins written, the lock waited for
    std::filesystem::remove(board.Path("BULL.TXT"));
    std::filesystem::create_symlink("victim", board.Path("BULL.TXT"));
    holder.Release();
    finished = run.Wait();
  }
  EXPECT_NE(finished.exitCode, 0) << finished.out;
  EXPECT_NE(finished.exitCode, 74) << finished.out;
  EXPECT_EQ(board.Read("victim"), "the victim's own file\n");
  EXPECT_EQ(board.Read("node2/BULL.TXT"), kEarlierPlain);
  EXPECT_EQ(board.Read("BULL.ANS"), kEarlierAnsi);
  EXPECT_NE(finished.out.find("leads to another file than when it was "
                              "checked; nothing was written through it"),
            std::string::npos)
      << finished.out;
}

// In a board directory that a group shares (2775), a bulletin that another
// member replaced by a link to a file of the board's user is not followed:
// the run refuses the link, says why, and the file stays as it was.
TEST(LogtallySafetyTest,
     ALinkThatAnotherUserPutInASharedDirectoryIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to become two users";
  if (std::system("command -v setpriv >/dev/null") != 0) {
    GTEST_SKIP() << "needs setpriv";
  }
  ScratchBoard board;
  LayOneVisitBoard(board);
  board.Write("private/own.txt", "the board user's own file\n");
  const std::string all = "'" + board.Path("") + "'";
  ASSERT_EQ(std::system(("chown -R 4242:4300 " + all + " && chmod 2775 " + all +
                         " && chmod 700 " + all + "/private")
                            .c_str()),
            0);
  chmod(board.Path("private/own.txt").c_str(), 0600);
  const std::string plant =
      "cd " + all +
      " && setpriv --reuid=4243 --regid=4300 --clear-groups sh -c "
      "'rm -f BULL.TXT && ln -s private/own.txt BULL.TXT'";
  ASSERT_EQ(std::system(plant.c_str()), 0);
  const std::string command = "cd " + all +
                              " && RETRY_COUNT=1 setpriv --reuid=4242 "
                              "--regid=4300 --clear-groups " LOGTALLY_RUNNER
                              " '" LOGTALLY_BINARY "' >.out 2>.err </dev/null";
  const ProgramRun run = CollectRun(board, std::system(command.c_str()));
  EXPECT_NE(run.exitCode, 0) << run.out;
  EXPECT_NE(run.exitCode, 74) << run.out;
  EXPECT_EQ(board.Read("private/own.txt"), "the board user's own file\n");
  EXPECT_NE(run.out.find("  the link BULL.TXT belongs to uid 4243 in a "
                         "directory that others may write: it is not "
                         "followed"),
            std::string::npos)
      << run.out;
}

// A small disk of its own, mounted for the scope of a test (root only).
class SmallDisk {
 public:
  SmallDisk(const std::string& where, const char* size) : where_(where) {
    std::filesystem::create_directories(where);
    const std::string options = std::string("mode=0755,size=") + size;
    mounted_ = mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }
  long FreeBytes() const {
    struct statvfs info {};
    statvfs(where_.c_str(), &info);
    return long(info.f_bavail * info.f_frsize);
  }

 private:
  std::string where_;
  bool mounted_ = false;
};

// A hard-linked bulletin is rewritten in place, which keeps its links. On a
// disk with too little room at every size of filler the run ends with both
// bulletins new (0) or both as they were (a failure code): room for the new
// bytes is reserved before the first one changes.
TEST(LogtallySafetyTest, AHardLinkedBulletinOnAFullDiskIsWholeEarlierOrNew) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to mount a small disk";
  ScratchBoard board;
  SmallDisk disk(board.Path("disk"), "256k");
  if (!disk.Mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here";
  std::string log;
  for (int caller = 0; caller < 150; ++caller) {
    log += LoggedVisit("Caller Number " + std::to_string(caller), "Anytown",
                       "10:00", "10:30");
  }
  LayOutBoard(board, BoardConfig("NO", "1", "disk/BULL.TXT", "disk/BULL.ANS"),
              {{"logs/CALLER", log + "**********\r\n"}});
  std::filesystem::create_directories(board.Path("disk/node2"));
  const long room = disk.FreeBytes();
  bool sawFailure = false;
  bool sawSuccess = false;
  for (long filler = room - 96 * 1024; filler < room; filler += 4096) {
    SCOPED_TRACE(filler);
    std::filesystem::remove(board.Path("disk/filler"));
    std::filesystem::remove(board.Path("disk/node2/BULL.TXT"));
    board.Write("disk/BULL.TXT", kEarlierPlain);
    board.Write("disk/BULL.ANS", kEarlierAnsi);
    ASSERT_EQ(link(board.Path("disk/BULL.TXT").c_str(),
                   board.Path("disk/node2/BULL.TXT").c_str()),
              0);
    board.Write("disk/filler", std::string(size_t(filler), 'f'));
    const ProgramRun run = RunProgram(board, "", "RETRY_COUNT=1");
    const std::string plain = board.Read("disk/BULL.TXT");
    EXPECT_EQ(board.Read("disk/node2/BULL.TXT"), plain);
    if (run.exitCode == 0) {
      sawSuccess = true;
      EXPECT_NE(plain, kEarlierPlain);
      EXPECT_NE(board.Read("disk/BULL.ANS"), kEarlierAnsi);
    } else {
      sawFailure = true;
      EXPECT_EQ(plain, kEarlierPlain) << run.exitCode << run.out;
      EXPECT_EQ(board.Read("disk/BULL.ANS"), kEarlierAnsi);
    }
  }
  EXPECT_TRUE(sawFailure);
  EXPECT_TRUE(sawSuccess);
}

}  // namespace
}  // namespace logtally
