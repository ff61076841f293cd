// Making the new file of a replacement on Windows: a name of its own beside
// the file it is to replace, that no other run is given at the same time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace logtally::platform {

// Room for a replacement's paths in UTF-16 units: the full, final paths
// that Windows gives ("\\?\C:\..."), longer than the names of the
// configuration.
inline constexpr size_t kReplacementPathCapacity = 600;

// Creates a new file "~<target's name>.<eight hex digits>" in the directory
// of `target` (a full path), open for reading and writing and shared with
// everyone, and puts its path in `out` (`capacity` units). Returns the
// Win32 file handle, or nullptr with the Win32 error in `*error`.
void* MakeNewFileBeside(const wchar_t* target, wchar_t* out, size_t capacity,
                        uint32_t* error);

}  // namespace logtally::platform
