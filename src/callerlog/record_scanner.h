// Cutting the open caller log into caller records: lines of today are found
// by the date test, records by their separator lines. Of each record the
// first two accepted lines are kept; a complete record is tallied.
#pragma once

#include "run/bounded_string.h"

namespace logtally {

inline constexpr int kLogLineWidth = 80;

struct RecordScannerRecord {
  BoundedString<kLogLineWidth> CurrentLine;
  bool LineAccepted = false;
  bool SeparatorSeen = false;
  BoundedString<kLogLineWidth> RecordFirstLine;
  BoundedString<kLogLineWidth> RecordLastLine;
};

RecordScannerRecord& RecordScanner();
void ResetRecordScanner();

// Consumes one caller record (at least one line) from CallerLogFile and
// tallies it when it is complete.
void ProcessCallerRecord();
void ScanCallerRecord();
// Reads one line into CurrentLine and shows the "Line #" progress text.
void ReadLogLine();
// Clears LineAccepted when CurrentLine is not a line of today.
void CheckLineDate();

}  // namespace logtally
