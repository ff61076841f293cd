// The driver that binds a TextFile to a named file: every open is shared and
// retried, every failed DOS call is reported, creating empties the file and
// appending continues on an end-of-file mark.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/text_file.h"

namespace logtally {

// Binds `file` to the first 64 characters of `name`, closing it first when
// it is still open. The file gets its own 128-character buffer.
void AssignShared(TextFile& file, std::string_view name);

uint16_t SharedOpenHook(TextFile& file);
// The error number of the open or create that failed last: never 0, and
// said to be RETRY_COUNT's doing on the console when it allowed no attempt.
uint16_t FailureNumberExplained();
// The last step of an open hook: keeps `handle` (or -1) in the file, empties
// its buffer and returns 0, or the error number of the failed open.
uint16_t FinishSharedOpen(TextFile& file, int handle);
uint16_t SharedReadHook(TextFile& file);
uint16_t SharedWriteHook(TextFile& file);
uint16_t SharedFlushHook(TextFile& file);
uint16_t SharedCloseHook(TextFile& file);

}  // namespace logtally
