// The caller log: choosing and opening the one to read next (one log, or
// several numbered ones, with their headings on the console), and counting
// the lines read from it with the "Line #" text on the console.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bounded_string.h"
#include "textio/io_check.h"
#include "textio/text_file.h"

namespace logtally {

TextFile& CallerLogFile();

// The end-of-file test of CallerLogFile, with the input/output check: a
// read that fails on the way ends the run.
inline bool CallerLogAtEnd() {
  TextFile& log = CallerLogFile();
  bool atEnd = AtEndOfFile(log);
  CheckIo(log, "READ");
  return atEnd;
}

// Advances CurrentLog, shows the log's heading (in the testing pass, only
// the first log's), closes the previous log and opens the next one for
// reading.
void OpenCallerLog();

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

}  // namespace logtally
