/*
 * Turns a pending input/output error into the end of the run: a failed check takes the error
 * number, and EndRunWithError runs the registered action, reports on the console and exits. The
 * pending error is one value for all files, and while it is set reads and writes do nothing, so it
 * must be cleared before the report is written.
 */
#include "textio/io_check.h"

#include "base/bounded_string.h"
#include "base/run_record.h"
#include "platform/platform.h"
#include "textio/console_file.h"

namespace logtally {

namespace {

struct ErrorExitRecord {
  void (*beforeErrorExit)() = nullptr;
};
RunRecord<ErrorExitRecord> errorExit;

// "Runtime error NNN at <where>." with the low byte as three digits.
void FormatReport(uint16_t error, std::string_view operation,
                  std::string_view fileName, BoundedString<255>& report) {
  // Error 2 gives "002"; 258 gives "002" too, as only its low byte counts.
  unsigned lowByte = error & 0xFFu;
  report.Assign("Runtime error ");
  report.Append(static_cast<char>('0' + lowByte / 100));
  report.Append(static_cast<char>('0' + lowByte / 10 % 10));
  report.Append(static_cast<char>('0' + lowByte % 10));
  report.Append(" at ");
  report.Append(operation);
  if (!fileName.empty()) {
    report.Append(' ');
    report.Append(fileName);
  }
  report.Append('.');
}

}  // namespace

void EndStatement(TextFile& file) {
  EndWriteStatement(file);
  CheckIo(file, "WRITE");
}

void ConsoleLine(std::string_view text) {
  TextFile& console = Console();
  WriteText(console, text);
  WriteLineEnd(console);
  EndStatement(console);
}

void SkipByteOrderMark(TextFile& file, std::string_view operation) {
  // Without a mark nothing is consumed; a failed first read stays pending for the check below.
  SkipIfNext(file, "\xEF\xBB\xBF");
  CheckIo(file, operation);
}

void ConsoleLastLine(std::string_view text) {
  TextFile& console = Console();
  WriteText(console, text);
  WriteLineEnd(console);
  // No CheckIo here: EndRunWithError calls this function, and a failing check would lead back into
  // it. The flush must precede ConsoleFailed, since buffered text may reach the screen only now.
  EndWriteStatement(console);
  if (!ConsoleFailed()) return;
  platform::Platform& system = platform::Current();
  system.WriteDiagnostic(text.data(), text.size());
  system.WriteDiagnostic("\n", 1);
}

void ReportPendingIoError(const TextFile& file, std::string_view operation) {
  EndRunWithError(TakePendingIoError(), operation, BoundNameOf(file));
}

void RunBeforeErrorExit(void (*action)()) {
  errorExit->beforeErrorExit = action;
}

void EndRunWithError(uint16_t error, std::string_view operation,
                     std::string_view fileName) {
  // Once only: a failure inside the action ends the run without it.
  if (void (*action)() = errorExit->beforeErrorExit) {
    errorExit->beforeErrorExit = nullptr;
    // `error` already holds the number; left pending, it would silence the action's own writes.
    TakePendingIoError();
    action();
  }
  BoundedString<255> report;
  FormatReport(error, operation, fileName, report);
  // The action may have left a new error pending, which would suppress the report.
  TakePendingIoError();
  ConsoleLastLine(report.View());
  platform::ExitProcess(static_cast<int>(error & 0xFFu));
}

}  // namespace logtally
