/*
 * Keeps one text that says why an open was refused, chosen by errno and, for EACCES, filled in
 * with the owner and mode of the file or its directory. NoteOpenFailure replaces the text,
 * ForgetRefusal empties it by zeroing the length, and NotedRefusal returns a view into the same
 * static buffer, so a later note changes what an earlier view shows.
 */
#include "platform/posix/posix_refusal.h"

#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/posix/posix_names.h"

namespace logtally::platform {

namespace {

char note[160];
size_t noteLength = 0;

void Note(const char* text) {
  const int length = std::snprintf(note, sizeof note, "%s", text);
  // snprintf returns the length the whole text would have had, so this can exceed the buffer;
  // NotedRefusal cuts it back, a length of 200 giving 159.
  noteLength = length > 0 ? size_t(length) : 0;
}

// "the file's permissions refuse it: owner root, mode 0444"; the owner by
// number when the user database does not know it.
void NotePermissions(const char* whose, const struct stat& info) {
  char owner[64];
  passwd entry;
  passwd* found = nullptr;
  char names[1024];
  if (getpwuid_r(info.st_uid, &entry, names, sizeof names, &found) == 0 &&
      found != nullptr) {
    std::snprintf(owner, sizeof owner, "%s", found->pw_name);
  } else {
    std::snprintf(owner, sizeof owner, "%u", unsigned(info.st_uid));
  }
  const int length = std::snprintf(
      note, sizeof note, "the %s permissions refuse it: owner %s, mode %04o",
      whose, owner, unsigned(info.st_mode & 07777));
  noteLength = length > 0 ? size_t(length) : 0;
}

}  // namespace

void NoteOpenFailure(const char* path, int error) {
  ForgetRefusal();
  if (error == EROFS) {
    Note("the file system is read-only");
    return;
  }
  if (error != EACCES && error != EPERM) return;
  struct stat info;
  // Permission bits give EACCES; EPERM is the file's own attributes.
  if (error == EPERM) {
    Note("the file is marked immutable or append-only (lsattr shows it)");
    return;
  }
  // When stat reaches the file, its own bits are reported; otherwise the parent directory's are.
  if (stat(path, &info) == 0) {
    NotePermissions("file's", info);
    return;
  }
  char parent[kPathCapacity];
  ParentDirectory(path, parent);
  if (stat(parent, &info) == 0) {
    NotePermissions("directory's", info);
  } else {
    Note("the permissions of a directory on its path refuse it");
  }
}

void ForgetRefusal() { noteLength = 0; }

std::string_view NotedRefusal() {
  return {note, noteLength < sizeof note ? noteLength : sizeof note - 1};
}

}  // namespace logtally::platform
