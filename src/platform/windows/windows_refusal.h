// Why an open was refused for good on Windows: access denied by the file's
// permissions or its read-only attribute, or a write-protected disk. Unlike
// a sharing or lock violation (another process's share mode or lock), no
// wait lifts these, so the retries stop and the line says what to fix.
#pragma once

#include <cstdint>
#include <string_view>

namespace logtally::platform {

// Notes why opening `name` failed with the Win32 error `error`, when that
// failure lasts; otherwise forgets any earlier note.
void NoteOpenFailure(const wchar_t* name, uint32_t error);
// Forgets the note, at the start of each open or create.
void ForgetRefusal();
// The note: one line, or empty.
std::string_view NotedRefusal();

}  // namespace logtally::platform
