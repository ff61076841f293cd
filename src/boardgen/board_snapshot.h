// Everything of a board directory that a run may change: each name's type,
// bytes (a link's target), mode, owner, links, inode and times of change,
// to tell what a run changed and what it left.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace logtally::boardgen {

struct SnapshotEntry {
  char type = '?';    // 'f' file, 'd' directory, 'l' symbolic link, '?'
  std::string bytes;  // a file's bytes, a link's target
  unsigned mode = 0;
  unsigned owner = 0;
  uint64_t links = 0;
  uint64_t inode = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;

  bool operator==(const SnapshotEntry&) const = default;
};

// Relative path (with '/') to entry; the directory itself is "".
using Snapshot = std::map<std::string, SnapshotEntry>;

Snapshot TakeSnapshot(const std::string& directory);

// What differs between two snapshots, one line a name.
std::vector<std::string> SnapshotDifferences(const Snapshot& before,
                                             const Snapshot& after);

// The bytes that `relative` leads to in `snapshot` (through symbolic links
// within the board); none when it leads to no file.
std::optional<std::string> BytesAt(const Snapshot& snapshot,
                                   std::string relative);

}  // namespace logtally::boardgen
