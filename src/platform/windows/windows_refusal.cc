#include "platform/windows/windows_refusal.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace logtally::platform {

namespace {

std::string_view note;

// Access denied on a directory is refused as a lock is, as on POSIX; on a
// file it is its permissions or its read-only attribute.
std::string_view AccessDeniedNote(const wchar_t* name) {
  const DWORD attributes = GetFileAttributesW(name);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return "the permissions of the file or its folder refuse it";
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "";
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    return "the file is read-only (its read-only attribute is set)";
  }
  return "the file's permissions refuse it";
}

}  // namespace

void NoteOpenFailure(const wchar_t* name, uint32_t error) {
  note = "";
  if (error == ERROR_WRITE_PROTECT) note = "the disk is write-protected";
  if (error == ERROR_ACCESS_DENIED) note = AccessDeniedNote(name);
}

void ForgetRefusal() { note = ""; }

std::string_view NotedRefusal() { return note; }

}  // namespace logtally::platform
