// The frame of every bulletin: header, then the first-caller notice or the
// caller list (heading, one row per caller, totals), then the footer with
// the credit line. One pass over the caller table writes all of them.
#pragma once

namespace logtally {

// Writes every bulletin in use whole, section by section. Their files must
// be open for writing and empty; the caller closes them afterwards.
void WriteBulletins();

}  // namespace logtally
