// The caller fields and table slot of logon lines met before. A board's
// callers call again and again with the same logon line but for its time,
// so a record whose first line is remembered takes its name and place, and
// the slot its call goes to, without working them out again.
#pragma once

namespace logtally {

// ExtractCallerName, ExtractCallerPlace, ComputeCallMinutes and then
// TallyCaller, for the record's kept lines, remembering what they found.
void TallyCallerRecord();

void ResetLogonMemo();

}  // namespace logtally
