// Choosing and opening the caller log to read next: one log, or several
// numbered ones, with their headings on the console.
#pragma once

#include <cstdint>

#include "base/bounded_string.h"
#include "textio/io_check.h"
#include "textio/text_file.h"

namespace logtally {

TextFile& CallerLogFile();
void ResetLogSelection();

// The end-of-file test of CallerLogFile, with the input/output check: a
// read that fails on the way ends the run.
inline bool CallerLogAtEnd() {
  TextFile& log = CallerLogFile();
  bool atEnd = AtEndOfFile(log);
  CheckIo(log, "READ");
  return atEnd;
}

// Advances CurrentLog, shows the log's heading, closes the previous log and
// opens the next one for reading.
void OpenCallerLog();

}  // namespace logtally
