// Puts a generated board on disk: its files, links, modes and owners, and
// the mounts that some states need (a small tmpfs for a full disk, a FUSE
// FAT image). A state that this machine cannot make is laid out as a plain
// board and named in the note that LayOutBoard returns.
#pragma once

#include <string>
#include <vector>

#include "boardgen/board.h"

namespace logtally::boardgen {

// The uid that owns a board run by its own user.
constexpr unsigned kBoardUser = 42424;

// The mounts of laid-out boards, unmounted at the end of the scope.
class BoardMounts {
 public:
  BoardMounts() = default;
  ~BoardMounts();
  BoardMounts(const BoardMounts&) = delete;
  BoardMounts& operator=(const BoardMounts&) = delete;

  void Add(const std::string& point, bool fuse);
  void UnmountAll();

 private:
  struct Mount {
    std::string point;
    bool fuse;
  };
  std::vector<Mount> mounts_;
};

// Lays `board` out in `directory` (created if need be); its files belong
// to kBoardUser when `byBoardUser`. Returns "" or what could not be laid
// out.
std::string LayOutBoard(const Board& board, const std::string& directory,
                        bool byBoardUser, BoardMounts& mounts);

// Whether this process may make the states that need root.
bool RunsAsRoot();

// The directories of the board's bulletins (relative, "" for the board's
// own).
std::vector<std::string> BulletinDirectories(const Board& board);

}  // namespace logtally::boardgen
