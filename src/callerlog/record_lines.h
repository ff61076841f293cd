// The record scanner's state: the line read last, its date-test flag, the
// separator flag and the two kept lines of the record being scanned. The
// caller fields read the kept lines from here.
#pragma once

#include "base/bounded_string.h"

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

}  // namespace logtally
