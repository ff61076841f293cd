// File operations on DOS handles for files that other nodes may hold open:
// deny-none opens, retries on sharing conflicts, and a console report with a
// pause for every failed call. Primitives return -1 for failure.
#pragma once

#include <cstdint>
#include <string_view>

namespace logtally {

inline constexpr int kNoFile = -1;

// Error numbers for opens that fail before any DOS call: no name left after
// trimming, or no attempt allowed by RETRY_COUNT.
inline constexpr uint16_t kErrorEmptyName = 2;
inline constexpr uint16_t kErrorNoAttempt = 5;

// Opens an existing file with access 0 (read) or 2 (read and write);
// returns the handle or -1.
int SharedOpen(std::string_view name, uint8_t access);
// Creates or empties the file; returns a read-write handle or -1. Access
// denied is retried up to SharedRetries attempts (at least one).
int SharedCreate(std::string_view name);
// As SharedCreate, but the handle writes a new file that takes the place of
// the named one only at SharedCommitReplacements; until then the named file
// keeps its bytes.
int SharedCreateReplacement(std::string_view name);
// Puts every replacement made so far in place of its file, all of them or
// none; returns 0, or -1 after reporting the failure (the report names the
// latest created file). Access denied is retried up to SharedRetries
// attempts (at least one). Files that could not be cleaned up are reported.
int SharedCommitReplacements();
// Removes the replacements not committed, reporting those that stay.
void SharedDiscardReplacements();
// Reports, one line each, the files of the program's own that the platform
// could not remove.
void ReportCleanupFailures();
// Returns the bytes read (0 at the end of the file) or -1.
int SharedRead(int handle, uint8_t* buffer, uint16_t count);
// Returns 0, or -1 after reporting a failed write.
int SharedWrite(int handle, const uint8_t* buffer, uint16_t count);
// One seek, reported when it fails; SeekPosition gives the new position.
void SharedSeek(int handle, int32_t offset, uint8_t method);
int32_t SeekPosition();
// Positions a read-write file where appended text must begin: on the end
// mark 26 in its last 128-byte block, else at its end.
void SeekBeforeEofMark(int handle);
// Returns 0, or -1 when the close failed; never reports.
int SharedClose(int handle);
bool FileExists(std::string_view name);

}  // namespace logtally
