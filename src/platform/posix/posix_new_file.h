// Making the new file of a replacement: a name of its own beside the target
// that no other run can be given at the same time, and the earlier file's
// owner and mode.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace logtally::platform {

// Creates, open for reading and writing, a new file with a fresh name
// ".<target's name>.<six letters or digits>" in the directory of `target`,
// with `mode` less the umask, and puts its path in `out` (`capacity`
// bytes). Returns the descriptor, or -1 with errno set (ENAMETOOLONG when
// the path does not fit).
int MakeNewFileBeside(const char* target, mode_t mode, char* out,
                      size_t capacity);

// Gives the new file `fd` the owner and group of `earlier` where the
// process may (else the group alone, where it may), then its permission
// bits.
void KeepOwnerAndMode(int fd, const struct stat& earlier);

}  // namespace logtally::platform
