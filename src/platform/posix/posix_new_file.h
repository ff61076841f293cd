// Making the files of a replacement beside its target: the new file, under
// a short name of the program's own that no other run can be given at the
// same time and that the run holds an flock on while it lives, hard links
// under such names, and the earlier file's owner and mode.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace logtally::platform {

// Creates, open for reading and writing, a new file named
// ".logtally.<six letters or digits>" in the directory of `target`, with
// `mode` less the umask, and puts its path in `out` (`capacity` bytes). The
// descriptor holds an exclusive flock on the file, which tells other runs
// that it is alive. Returns the descriptor, or -1 with errno set
// (ENAMETOOLONG when the path does not fit).
int MakeNewFileBeside(const char* target, mode_t mode, char* out,
                      size_t capacity);

// Gives the file `existing` one more name, of the same form, in the
// directory of `beside`, and puts its path in `out`. 0, or the errno.
int LinkBeside(const char* existing, const char* beside, char* out,
               size_t capacity);

// True for a directory entry name of the form the two above make.
bool IsNameOfOurs(const char* entryName);

// Puts the directory part of `path` ("." when it has none) in `out`; false
// when it does not fit.
bool DirectoryOf(const char* path, char* out, size_t capacity);

// Gives the new file `fd` the owner and group of `earlier` where the
// process may (else the group alone, where it may), then its permission
// bits. 0, or the errno of a change that failed for another reason than a
// lack of privilege over the owner.
int KeepOwnerAndMode(int fd, const struct stat& earlier);

}  // namespace logtally::platform
