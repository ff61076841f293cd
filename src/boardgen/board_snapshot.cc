/*
 * Records a directory tree as a map from relative path to entry, compares two such maps, and reads
 * file contents back out of one. TakeSnapshot fills the map through EntryOf; SnapshotDifferences
 * and BytesAt then work on the maps alone and never touch the disk, so a snapshot still answers
 * for a tree that has since changed.
 */
#include "boardgen/board_snapshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace logtally::boardgen {

namespace fs = std::filesystem;

namespace {

// Uses lstat, so a symbolic link is recorded as itself and not as what it points to. A path that
// cannot be examined gives the default entry, type '?'.
SnapshotEntry EntryOf(const std::string& path) {
  SnapshotEntry entry;
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return entry;
  // Keeps the permission, set-id and sticky bits; the kind of file goes into `type` instead.
  entry.mode = status.st_mode & 07777;
  entry.owner = status.st_uid;
  entry.links = status.st_nlink;
  entry.inode = status.st_ino;
  // Seconds and nanoseconds join in one number: 2 s and 5 ns become 2000000005.
  entry.modifiedNs = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 +
                     status.st_mtim.tv_nsec;
  entry.changedNs = static_cast<int64_t>(status.st_ctim.tv_sec) * 1000000000 +
                    status.st_ctim.tv_nsec;
  if (S_ISREG(status.st_mode)) {
    entry.type = 'f';
    std::ifstream file(path, std::ios::binary);
    entry.bytes.assign(std::istreambuf_iterator<char>(file),
                       std::istreambuf_iterator<char>());
  } else if (S_ISDIR(status.st_mode)) {
    entry.type = 'd';
  } else if (S_ISLNK(status.st_mode)) {
    entry.type = 'l';
    std::error_code ignored;
    entry.bytes = fs::read_symlink(path, ignored).string();
  }
  return entry;
}

// Resolves "." and ".." and drops empty parts by text alone, giving the form of the snapshot's
// keys: "a/./b//../c" becomes "a/c". A ".." at the top is dropped.
std::string Normal(const std::string& relative) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string joined;
  for (const std::string& part : parts)
    joined += (joined.empty() ? "" : "/") + part;
  return joined;
}

}  // namespace

// `directory` must come without a trailing slash: the substr below cuts its length plus one
// separator from each path. Links to directories are recorded but not entered.
Snapshot TakeSnapshot(const std::string& directory) {
  Snapshot snapshot;
  snapshot[""] = EntryOf(directory);
  std::error_code error;
  for (fs::recursive_directory_iterator it(directory, error), end;
       !error && it != end; it.increment(error)) {
    const std::string path = it->path().string();
    snapshot[path.substr(directory.size() + 1)] = EntryOf(path);
  }
  return snapshot;
}

// Removed and changed names come first in path order, then created ones. A renamed file shows up
// as one removed and one created.
std::vector<std::string> SnapshotDifferences(const Snapshot& before,
                                             const Snapshot& after) {
  std::vector<std::string> differences;
  auto name = [](const std::string& path) {
    return path.empty() ? std::string("the board directory") : path;
  };
  for (const auto& [path, entry] : before) {
    const auto found = after.find(path);
    if (found == after.end()) {
      differences.push_back(name(path) + ": removed");
      continue;
    }
    const SnapshotEntry& later = found->second;
    std::string what;
    if (later.type != entry.type) what += " type";
    if (later.bytes != entry.bytes) what += " bytes";
    if (later.mode != entry.mode) what += " mode";
    if (later.owner != entry.owner) what += " owner";
    if (later.links != entry.links) what += " links";
    if (later.inode != entry.inode) what += " inode";
    if (later.modifiedNs != entry.modifiedNs) what += " modification-time";
    if (later.changedNs != entry.changedNs) what += " change-time";
    if (!what.empty()) differences.push_back(name(path) + ": changed" + what);
  }
  for (const auto& [path, entry] : after) {
    if (!before.contains(path)) differences.push_back(name(path) + ": created");
  }
  return differences;
}

// Looks up at most eight names, which also ends a circle of links. An absolute target counts as
// leading nowhere.
std::optional<std::string> BytesAt(const Snapshot& snapshot,
                                   std::string relative) {
  for (int hops = 0; hops < 8; ++hops) {
    relative = Normal(relative);
    const auto found = snapshot.find(relative);
    if (found == snapshot.end()) return std::nullopt;
    if (found->second.type == 'f') return found->second.bytes;
    if (found->second.type != 'l') return std::nullopt;
    const std::string& target = found->second.bytes;
    if (!target.empty() && target[0] == '/') return std::nullopt;
    // A link's target is relative to the directory holding the link: "a/b" pointing to "../c"
    // gives "a/../c", which Normal turns into "c" on the next pass.
    const size_t slash = relative.rfind('/');
    relative = slash == std::string::npos ? std::string()
                                          : relative.substr(0, slash + 1);
    relative += target;
  }
  return std::nullopt;
}

}  // namespace logtally::boardgen
