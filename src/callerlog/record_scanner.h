// Cutting the open caller log into caller records: lines of today are found
// by the date test, records by their separator lines (record_rules.h). Of
// each record the caller fields are taken from its first two lines of
// today where they lie, and a complete record is tallied.
#pragma once

namespace logtally {

// Consumes one caller record (at least one line) from CallerLogFile, which
// is not at its end, and tallies it when it is complete.
void ProcessCallerRecord();
// ProcessCallerRecord until CallerLogFile is at its end.
void ProcessCallerLog();

// Whether a separator was read in this run (see RecordScan).
bool SeparatorSeen();
// Back to the start of a run: no separator seen, no line counted.
void ResetRecordScanner();

}  // namespace logtally
