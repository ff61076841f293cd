/*
 * Turns a Board record into files on disk. LayOutBoard first writes the configuration and logs,
 * then makes the bulletin directories and any mount on them, then the earlier bulletins, and only
 * then the links, leftovers, owners and permissions that make up the board's state. Mounts are
 * recorded in a BoardMounts, which takes them down on request or when it is destroyed. If a mount
 * can't be made, the caller gets a note and the rest is laid out anyway.
 */
#include "boardgen/board_layout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace logtally::boardgen {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool Shell(const std::string& command) {
  // The braces put all the commands under the one redirection, so that a chain such as a && b
  // stays silent throughout.
  return std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()) == 0;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Parent(const std::string& relative) {
  const size_t slash = relative.rfind('/');
  return slash == std::string::npos ? "" : relative.substr(0, slash + 1);
}

std::string LastName(const std::string& relative) {
  return relative.substr(Parent(relative).size());
}

bool Applies(const Board& board, bool plain) {
  return board.which == Which::kBoth || (board.which == Which::kPlain) == plain;
}

// The relative target that leads from the directory of `from` to `to`,
// both relative to the board.
std::string LinkTarget(const std::string& from, const std::string& to) {
  // One step up for each directory in `from`, as a link is resolved from where it lies:
  // BULL/DAY.TXT to store/DAY.TXT gives ../store/DAY.TXT.
  std::string target;
  for (char c : Parent(from)) {
    if (c == '/') target += "../";
  }
  return target + to;
}

// A tmpfs at `point` filled until nothing more fits.
bool MakeFullDisk(const std::string& point, BoardMounts& mounts) {
  fs::create_directories(point);
  // Only mounts; FillDisk fills it later, once the earlier bulletins are in.
  if (!Shell("mount -t tmpfs -o size=16k,mode=0755 tmpfs " + Quoted(point))) {
    return false;
  }
  mounts.Add(point, false);
  return true;
}

void FillDisk(const std::string& point) {
  const int fd = open((point + "/FILLER").c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd < 0) return;
  const std::string block(512, 'f');
  // Whole blocks first, then single bytes for a rest too small for a block; a write that fails or
  // writes nothing ends each loop.
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, block.data(), 1) > 0) {
  }
  close(fd);
}

// A FUSE FAT file system of 1 MiB at `point`, its image beside the board.
bool MakeFat(const std::string& point, const std::string& image,
             BoardMounts& mounts) {
  fs::create_directories(point);
  // The tests run in order and stop at the first failure, so no image is made without the device
  // and the tools. The directory stays, and the board then lies on the ordinary file system.
  if (access("/dev/fuse", R_OK | W_OK) != 0 ||
      !Shell("command -v fusefat && command -v mkfs.fat") ||
      !Shell("mkfs.fat -C " + Quoted(image) + " 1024") ||
      !Shell("fusefat -o rw+ " + Quoted(image) + " " + Quoted(point))) {
    return false;
  }
  mounts.Add(point, true);
  return true;
}

void OwnAll(const std::string& directory) {
  for (const fs::directory_entry& entry :
       fs::recursive_directory_iterator(directory)) {
    // lchown changes a link itself and not the file it leads to.
    lchown(entry.path().c_str(), kBoardUser, kBoardUser);
  }
  // The iterator doesn't yield the directory it starts from.
  lchown(directory.c_str(), kBoardUser, kBoardUser);
}

}  // namespace

BoardMounts::~BoardMounts() { UnmountAll(); }

void BoardMounts::Add(const std::string& point, bool fuse) {
  mounts_.push_back({point, fuse});
}

void BoardMounts::UnmountAll() {
  // The last mount first.
  std::reverse(mounts_.begin(), mounts_.end());
  for (const Mount& mount : mounts_) {
    // A FUSE mount falls back to the lazy umount if fusermount fails; other mounts go straight to
    // it.
    if (!mount.fuse || !Shell("fusermount -u " + Quoted(mount.point))) {
      Shell("umount -l " + Quoted(mount.point));
    }
  }
  // Makes a second call do nothing, as when the destructor follows an explicit UnmountAll.
  mounts_.clear();
}

bool RunsAsRoot() { return geteuid() == 0; }

std::vector<std::string> BulletinDirectories(const Board& board) {
  std::vector<std::string> directories = {Parent(board.plainPath)};
  if (Parent(board.ansiPath) != directories.front()) {
    directories.push_back(Parent(board.ansiPath));
  }
  return directories;
}

std::string LayOutBoard(const Board& board, const std::string& directory,
                        bool byBoardUser, BoardMounts& mounts) {
  std::string note;
  const std::string root = directory + "/";
  fs::create_directories(directory);
  WriteFile(root + "Logtally.CFG", ConfigBytes(board));
  for (const BoardFile& log : board.logs) WriteFile(root + log.path, log.bytes);

  const std::string& state = board.state;
  // False only when missing-directory applies to this bulletin. Its earlier file is then not
  // written either, since WriteFile would create the directory.
  const bool plainHere = state != "missing-directory" || !Applies(board, true);
  const bool ansiHere = state != "missing-directory" || !Applies(board, false);
  const std::string plainDirectory = root + Parent(board.plainPath);
  const std::string ansiDirectory = root + Parent(board.ansiPath);
  if (plainHere) fs::create_directories(plainDirectory);
  if (ansiHere) fs::create_directories(ansiDirectory);

  // One mount at most: with kBoth it goes on the plain bulletin's directory.
  const std::string special =
      Applies(board, true) ? plainDirectory : ansiDirectory;
  bool fullDisk = false;
  if (state == "full-disk") {
    fullDisk = RunsAsRoot() && MakeFullDisk(special, mounts);
    if (!fullDisk) note = "full-disk skipped: no tmpfs mount here";
  }
  if (state == "fat" &&
      !(RunsAsRoot() && MakeFat(special, directory + ".fat.img", mounts))) {
    note = "fat skipped: no fusefat, mkfs.fat or /dev/fuse here";
  }

  const bool plainExists = plainHere && (board.existing == Existing::kPlain ||
                                         board.existing == Existing::kBoth);
  const bool ansiExists = ansiHere && (board.existing == Existing::kAnsi ||
                                       board.existing == Existing::kBoth);
  // After the mount, which would otherwise hide these files, and before FillDisk, which leaves no
  // room for them.
  if (plainExists) WriteFile(root + board.plainPath, EarlierPlain(board));
  if (ansiExists) WriteFile(root + board.ansiPath, EarlierAnsi(board));
  if (fullDisk) FillDisk(special);

  for (const bool plain : {true, false}) {
    if (!Applies(board, plain)) continue;
    const std::string& path = plain ? board.plainPath : board.ansiPath;
    const bool exists = plain ? plainExists : ansiExists;
    const std::string store = "store/" + LastName(path);
    if (state == "symlink" && exists) {
      fs::create_directories(root + "store");
      fs::rename(root + path, root + store);
      fs::create_symlink(LinkTarget(path, store), root + path);
    } else if (state == "dangling-symlink") {
      // The store directory is made but not the file in it, so the link leads nowhere, yet a write
      // through it can create the file. remove does not mind a missing file.
      fs::create_directories(root + "store");
      fs::remove(root + path);
      const std::string& other = plain ? board.ansiPath : board.plainPath;
      fs::create_symlink(LinkTarget(path, board.linkToOther ? other : store),
                         root + path);
    } else if (state == "hard-link" && exists) {
      fs::create_directories(root + "node2");
      fs::create_hard_link(root + path, root + "node2/" + LastName(path));
    }
  }
  if (state == "leftovers") {
    for (const std::string& relative : BulletinDirectories(board)) {
      const std::string at = root + relative;
      // Names of both platforms, in the forms ProgramsOwnName knows, so one layout serves either
      // kind of target.
      WriteFile(at + ".logtally.Xq3vZk", "half a bulletin");
      WriteFile(at + ".logtally.lock", "");
      WriteFile(at + "~LT4F2A9C1B.TMP", "half a bulletin");
      WriteFile(at + "~LTLOCK.TMP", "");
    }
  }

  if (byBoardUser) {
    // The scratch directory above must let the board's user through.
    chmod(fs::path(directory).parent_path().c_str(), 0755);
    // Comes before the root-owned step below, which it would otherwise undo.
    OwnAll(directory);
  }
  for (const bool plain : {true, false}) {
    if (!Applies(board, plain)) continue;
    const std::string path = root + (plain ? board.plainPath : board.ansiPath);
    if (state == "read-only") chmod(path.c_str(), 0444);
    if (state == "root-owned") {
      if (!RunsAsRoot() || !byBoardUser) {
        note = "root-owned skipped: the run is not by the board's user";
      }
      lchown(path.c_str(), 0, 0);
    }
  }
  // Comes last, because a process without root could create nothing more in a directory with mode
  // 0555.
  if (state == "read-only-directory") {
    for (const bool plain : {true, false}) {
      if (!Applies(board, plain)) continue;
      chmod((root + Parent(plain ? board.plainPath : board.ansiPath)).c_str(),
            0555);
    }
  }
  return note;
}

}  // namespace logtally::boardgen
