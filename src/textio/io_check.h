// The input/output check that follows every input/output statement (a
// pending error ends the run with "Runtime error NNN at <where>." and the
// error number's low byte as exit code), and the statements that end with
// it.
#pragma once

#include <string_view>

#include "textio/text_file.h"

namespace logtally {

// Ends the run with the report of the pending error.
[[noreturn]] void ReportPendingIoError(const TextFile& file,
                                       std::string_view operation);

// Ends the run when an error is pending. `operation` and the file's bound
// name form the location shown in the report.
inline void CheckIo(const TextFile& file, std::string_view operation) {
  if (PendingIoError() != 0) ReportPendingIoError(file, operation);
}

// Ends a write statement on `file` (its FlushHook runs) and runs the
// input/output check.
void EndStatement(TextFile& file);

// Writes `text` and a line end to the console as one statement, checked.
void ConsoleLine(std::string_view text);

// Skips a UTF-8 byte-order mark, which some editors put at the very start
// of a text file, at the read position of `file`, just opened for reading,
// so that the first line reads as it was written. Fills the buffer with
// the first bytes and runs the check, which names `operation`.
void SkipByteOrderMark(TextFile& file, std::string_view operation);

// Has `action` run once before the report of a run-ending error, so that
// the layers above can clean up and say what stays.
void RunBeforeErrorExit(void (*action)());

// Writes `text` as a console line, and to the platform's diagnostic
// channel as well when the console has failed: for the line that ends a
// run.
void ConsoleLastLine(std::string_view text);

// Ends the run with the report for `error` at the given location.
[[noreturn]] void EndRunWithError(uint16_t error, std::string_view operation,
                                  std::string_view fileName);

}  // namespace logtally
