// The caller's name, place and minutes on line, taken from the two accepted
// lines of a complete caller record: each is a log line as the line cursor
// hands it out (textio/line_cursor.h), at most 80 characters with the
// storage of a line behind them. The leaving line is read where it lies,
// the logon line from a copy of that storage.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bounded_string.h"
#include "callerlog/config.h"

namespace logtally {

struct CallerFieldsRecord {
  BoundedString<kNameWidth> CallerName;
  BoundedString<kNameWidth> CallerPlace;
  int16_t CallMinutes = 0;
  // The logon time as minutes since midnight, until the call's end is met.
  int16_t logonMinute = 0;
};

const CallerFieldsRecord& CallerFields();
// Fields one by one, for a tally that may need no place.
const BoundedString<kNameWidth>& CallerNameField();
const BoundedString<kNameWidth>& CallerPlaceField();
int16_t CallMinutesField();
void ResetCallerFields();

// From the logon line, when it is met.
void ExtractCallerName(std::string_view logon);
void ExtractCallerPlace(std::string_view logon);
void NoteLogonTime(std::string_view logon);
// The three above, the name and the place when first asked for: the line
// must stay where it lies until then, or until HoldLogonLine.
void ExtractLogonFields(std::string_view logon);
// Copies the logon line kept by ExtractLogonFields, while its name or place
// is due, before the reading moves on and the line's storage is reused.
void HoldLogonLine();
// From the line the caller left on and the logon time noted before.
void ComputeCallMinutes(std::string_view leaving);

// Sets the fields as a record would leave them: name and place cut or
// filled with blanks to 25 characters. For a tally made without a log.
void SetCallerFields(std::string_view name, std::string_view place,
                     int16_t minutes);

}  // namespace logtally
