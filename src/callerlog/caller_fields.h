// The caller's name, place and minutes on line, taken from the two accepted
// lines of a complete caller record.
#pragma once

#include <cstdint>

#include "base/bounded_string.h"
#include "callerlog/config.h"

namespace logtally {

struct CallerFieldsRecord {
  BoundedString<kNameWidth> CallerName;
  BoundedString<kNameWidth> CallerPlace;
  int16_t CallMinutes = 0;
};

CallerFieldsRecord& CallerFields();
void ResetCallerFields();

// Each reads RecordFirstLine (and RecordLastLine for the minutes).
void ExtractCallerName();
void ExtractCallerPlace();
void ComputeCallMinutes();

// ComputeCallMinutes, telling also whether columns 11, 12, 14 and 15 of
// RecordFirstLine are digits. No name and no place marker can then take in
// any of columns 11 to 15, so two such lines that differ only there give
// the same name and place.
bool ComputeCallMinutesTellingLogonDigits();

}  // namespace logtally
