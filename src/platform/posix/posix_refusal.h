// Why an open was refused for good on POSIX: the permissions of the file or
// of its directory, or a read-only file system. No wait lifts these, unlike
// another process's lock, so the retries stop and the line says what to fix.
#pragma once

#include <string_view>

namespace logtally::platform {

// Notes why opening `path` failed with `error` (an errno value), when that
// failure lasts; otherwise forgets any earlier note.
void NoteOpenFailure(const char* path, int error);
// Forgets the note, at the start of each open or create.
void ForgetRefusal();
// The note: one line, or empty.
std::string_view NotedRefusal();

}  // namespace logtally::platform
