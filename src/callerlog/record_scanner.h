// Cutting the open caller log into caller records: lines of today are found
// by the date test, records by their separator lines. Of each record the
// first two accepted lines are kept; a complete record is tallied.
#pragma once

#include "callerlog/record_lines.h"

namespace logtally {

// Consumes one caller record (at least one line) from CallerLogFile and
// tallies it when it is complete.
void ProcessCallerRecord();
// ProcessCallerRecord until CallerLogFile is at its end.
void ProcessCallerLog();
void ScanCallerRecord();
// Reads one line into CurrentLine and shows the "Line #" progress text.
void ReadLogLine();
// Clears LineAccepted when CurrentLine is not a line of today.
void CheckLineDate();

}  // namespace logtally
