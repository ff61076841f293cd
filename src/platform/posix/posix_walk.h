// Finding the entry that a path names, one component at a time through
// directory descriptors, following symbolic links as an open would, but
// for a link that another user put in a directory others may write. Every
// later step on the entry (opening, creating beside it, renaming) is made
// relative to the descriptor of the directory found, so a directory cannot
// be swapped for another between the walk and its use. Run as root, the walk
// also checks every directory it passes through, from the root of the file
// system down (posix_root_check.h), and refuses a way that another user
// could change.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "platform/posix/posix_names.h"
#include "platform/posix/posix_root_check.h"

namespace logtally::platform {

inline constexpr size_t kLeafCapacity = 256;

struct WalkedEntry {
  int directory = -1;          // open O_RDONLY | O_DIRECTORY; the caller's
  char leaf[kLeafCapacity]{};  // the last component, never a link to follow
  char path[kPathCapacity]{};  // the directory's path, then "/" and the leaf
  bool stoppedAtLink = false;  // leaf is a link to a device, FIFO or socket
};

// Walks `path` (already case-resolved, posix_names.h) to the entry it leads
// to. A symbolic link as the last component is followed, a dangling one to
// the name a new file through it would get, except that a link whose target
// is a device, a FIFO or a socket stays (stoppedAtLink): such a target is
// opened through the link, which may lead to no path at all (/dev/stdout).
// Returns 0 with `*entry` filled, or the errno of the walk: ENOENT when a
// directory on the way is missing, ELOOP after too many links, EACCES when
// run as root on a way that is unsafe or at a link not followed, with the
// reason in `*refusal` (when not null).
int WalkToEntry(const char* path, WalkedEntry* entry, RootRefusal* refusal);

// Closes the directory of `entry`, if open.
void CloseWalkedEntry(WalkedEntry* entry);

// True when both names lead to one existing file (same device and inode),
// or when neither exists and new files through both would be made in one
// place: the same directory and last components that differ at most in
// ASCII letter case, following links as the walk does (so that a dangling
// link to the other name is seen), or by the names alone where a walk
// fails (a missing directory).
bool NamesOneFile(const char* a, const char* b);
// NamesOneFile of two paths that ResolveCaseBlind gave.
bool NamesOneResolvedFile(const char* pathA, const char* pathB);

// See Platform::UnsafeForRoot: the walk of `name` as root, and the first
// directory on it that another user may change.
bool UnsafeDirectoryForRoot(const char* name, char* directory,
                            size_t directoryCapacity, char* owner,
                            size_t ownerCapacity, char* why,
                            size_t whyCapacity);

// True when the process runs with the privileges of root, so that the walk
// checks the directories it passes through.
bool WalksAsRoot();

}  // namespace logtally::platform
