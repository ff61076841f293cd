// The retrying open of files that other nodes may hold open: deny-none
// opens and creates, retried on sharing conflicts, with a console report
// and a pause for every failed call. A run as root is refused before any
// file whose way another user could change is opened or made.
#pragma once

#include <cstdint>
#include <string_view>

namespace logtally {

// What the primitives return for failure.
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
// the named one only at CommitSharedReplacements; until then the named file
// keeps its bytes.
int SharedCreateReplacement(std::string_view name);
// For a check: whether SharedCreateReplacement of `name` and the commit
// after it could succeed, with the same reports and retries as a create
// that meets what this meets, and nothing made. 0, or -1.
int SharedCheckReplacement(std::string_view name);
bool FileExists(std::string_view name);

}  // namespace logtally
