// Counting the lines read from the caller log, with the "Line #" progress
// text that shows the count on the console.
#pragma once

#include <cstddef>
#include <cstdint>

namespace logtally {

// Lines read so far from the current log (LineCounter).
int64_t LinesCounted();
// LineCounter := 0: the run, or a numbered log, begins.
void RestartLineCount();
// The console row that the "Line #" text goes on (ProgressRow).
void PlaceProgressRow(int row);

// Counts one line read; `logEnded` tells that the log is at its end after
// it.
void CountLineRead(bool logEnded);
// Counts `count` (at least one) lines read at once, none of them the log's
// last, as counting each would.
void CountLinesRead(size_t count);

// Back to the start-of-run state.
void ResetLineCount();

}  // namespace logtally
