// A board on a FAT disk, which keeps no owners, modes or hard links:
// mounted with fusefat (where the kernel has no vfat driver), from an image
// made with mkfs.fat. Needs root, /dev/fuse and both tools; skipped
// elsewhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "board_layout.h"
#include "program_test_support.h"

namespace logtally {
namespace {

bool HaveCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A FAT file system mounted in `board` as fat/, unmounted at the end.
class FatMount {
 public:
  explicit FatMount(const ScratchBoard& board) : where_(board.Path("fat")) {
    const std::string image = board.Path("fat.img");
    std::filesystem::create_directory(where_);
    mounted_ = std::system(("mkfs.fat -C '" + image +
                            "' 4096 >/dev/null 2>&1 && " + "fusefat -o rw+ '" +
                            image + "' '" + where_ + "' >/dev/null 2>&1")
                               .c_str()) == 0;
  }
  ~FatMount() {
    if (mounted_) {
      std::system(("fusermount -u '" + where_ + "' 2>/dev/null").c_str());
    }
  }
  FatMount(const FatMount&) = delete;
  FatMount& operator=(const FatMount&) = delete;

  bool Mounted() const { return mounted_; }

 private:
  std::string where_;
  bool mounted_ = false;
};

// The owner change of a new bulletin fails there (ENOSYS), which is no
// failure: the bulletins are replaced on every run, and nothing of the
// program's is left.
TEST(LogtallyFatTest, BulletinsOnAFatDiskAreReplacedRunAfterRun) {
  if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0 ||
      !HaveCommand("fusefat") || !HaveCommand("mkfs.fat")) {
    GTEST_SKIP() << "needs root, /dev/fuse, fusefat and mkfs.fat";
  }
  ScratchBoard board;
  FatMount fat(board);
  if (!fat.Mounted()) GTEST_SKIP() << "fusefat could not mount the image";
  board.Write("fat/Logtally.CFG", ConfigText(OneLogConfig()));
  board.Write("fat/logs/CALLER", TwoVisitLog());
  for (int run = 1; run <= 3; ++run) {
    const ProgramRun result = RunProgram(board, "-C fat");
    EXPECT_EQ(result.exitCode, 0) << run << ": " << result.out;
    ExpectTwoVisitBulletin(board.Read("fat/BULL.TXT"));
    std::set<std::string> entries;
    for (const auto& entry :
         std::filesystem::directory_iterator(board.Path("fat"))) {
      entries.insert(entry.path().filename().string());
    }
    EXPECT_EQ(entries, (std::set<std::string>{"BULL.ANS", "BULL.TXT",
                                              "Logtally.CFG", "logs"}))
        << run;
  }
}

}  // namespace
}  // namespace logtally
