// Making the files of a replacement on Windows beside the file it is to
// replace: the new file and extra hard links, under short names of the
// program's own ("~LT" and eight hex digits, ".TMP") that no other run is
// given at the same time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace logtally::platform {

// Room for a replacement's paths in UTF-16 units: the full, final paths
// that Windows gives ("\\?\C:\..."), longer than the names of the
// configuration.
inline constexpr size_t kReplacementPathCapacity = 600;

// Creates a new file of the program's own form in the directory of `target`
// (a full path), open for reading and writing and shared with everyone, and
// puts its path in `out` (`capacity` units). Returns the Win32 file handle,
// or nullptr with the Win32 error in `*error`.
void* MakeNewFileBeside(const wchar_t* target, wchar_t* out, size_t capacity,
                        uint32_t* error);

// Gives the file `existing` one more name of that form in the directory of
// `beside`, and puts its path in `out`. 0, or the Win32 error.
uint32_t LinkBeside(const wchar_t* existing, const wchar_t* beside,
                    wchar_t* out, size_t capacity);

// The pattern for FindFirstFileW of the names that the two above make, in
// the directory of `target`, and whether a found name is one of them.
bool OurNamesPattern(const wchar_t* target, wchar_t* out, size_t capacity);
bool IsNameOfOurs(const wchar_t* entryName);

// The directory part of `path` with its trailing backslash, in `out`.
bool DirectoryWithSlash(const wchar_t* path, wchar_t* out, size_t capacity);

}  // namespace logtally::platform
