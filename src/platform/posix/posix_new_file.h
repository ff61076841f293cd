// Making the files of a replacement beside its target, relative to the
// directory's descriptor: the new file, under a short name of the program's
// own that no other run can be given at the same time and that the run
// holds an flock on while it lives, hard links under such names, and the
// earlier file's owner and mode.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace logtally::platform {

// Creates, open for reading and writing, a new file named
// ".logtally.<six letters or digits>" in the directory open as `directory`,
// with `mode` less the umask, and puts its name in `leaf` (kNameCapacity
// bytes). The descriptor holds an exclusive flock on the file, which tells
// other runs that it is alive. Returns the descriptor, or -1 with errno set.
int MakeNewFileIn(int directory, mode_t mode, char* leaf);

inline constexpr size_t kNameCapacity = 32;

// The kinds of extra names that a commit gives files, so that it can be
// undone: another name of the new file (its spare), and another name of
// the earlier one (its backup, ".logtally.<six>.earlier"), which a later
// run removes only while the earlier file still has a name besides it.
enum class ExtraNameKind { kSpare, kBackup };

// Gives the entry `existing` of `directory` one more name there, of the
// form of `kind`, and puts it in `leaf`. 0, or the errno.
int LinkIn(int directory, const char* existing, ExtraNameKind kind, char* leaf);

// Renames the entry `existing` of `directory` to a name of the new files'
// form, put in `leaf`. 0, or the errno.
int RenameIn(int directory, const char* existing, char* leaf);

// The form of a directory entry name of the program's own.
enum class OwnName { kNone, kNewOrSpare, kBackup };
OwnName OwnNameKind(const char* entryName);

// The name of the commit lock that the program keeps in a directory.
inline constexpr char kCommitLockName[] = ".logtally.lock";

// True for a name that the program makes and removes of its own accord
// (its lock, new files and extra names): no file of the board's may be
// named so.
bool IsReservedName(std::string_view entryName);

// Puts the directory part of `path` ("." when it has none) in `out`; false
// when it does not fit.
bool DirectoryOf(const char* path, char* out, size_t capacity);

// Gives the new file `fd` the owner and group of `earlier` where the
// process may (else the group alone, where it may), then its permission
// bits. 0, or the errno of a change that failed for another reason than a
// lack of privilege over the owner.
int KeepOwnerAndMode(int fd, const struct stat& earlier);

}  // namespace logtally::platform
