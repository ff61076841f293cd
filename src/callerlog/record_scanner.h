// The record scanner: cuts the open caller log into caller records and
// tallies each complete one. Lines of today are found by the date test,
// records by their separator lines; the caller fields are taken from a
// record's first two lines of today where they lie.
#pragma once

namespace logtally {

// Consumes one caller record (at least one line) from CallerLogFile, which
// is not at its end, and tallies it when it is complete.
void ProcessCallerRecord();
// ProcessCallerRecord until CallerLogFile is at its end.
void ProcessCallerLog();

// Whether a separator was read in this run; kept from log to log.
bool SeparatorSeen();

// Back to the start of a reading: no separator seen.
void ResetRecordScanner();

}  // namespace logtally
