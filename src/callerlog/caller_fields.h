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

}  // namespace logtally
