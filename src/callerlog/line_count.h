// Counting the lines read from the caller log, with the "Line #" progress
// text that shows the count on the console.
#pragma once

#include <cstddef>

namespace logtally {

// Counts one line read (LogSelection().LineCounter); `logEnded` tells that
// the log is at its end after it.
void CountLineRead(bool logEnded);
// Counts `count` (at least one) lines read at once, none of them the log's
// last, as counting each would.
void CountLinesRead(size_t count);

void ResetLineCount();

}  // namespace logtally
