// Files that the program meant to remove and could not: its own new files
// and backups, a stale commit lock, what a killed run left behind. The
// platform notes each failure here as it happens, and the shared file layer
// reports them on the console afterwards, one line each.
#pragma once

#include <cstddef>
#include <cstdint>

namespace logtally::platform {

// Notes that removing `path` failed with the DOS error `code`. Only the
// first few failures of a run are kept; the path is cut to fit.
void NoteCleanupFailure(uint16_t code, const char* path);

// The oldest failure not yet told: its code and path (zero-terminated, cut
// to `capacity` - 1 bytes). False when none is left.
bool TakeCleanupFailure(uint16_t* code, char* path, size_t capacity);

}  // namespace logtally::platform
