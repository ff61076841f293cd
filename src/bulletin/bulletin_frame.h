// The frame of both bulletins: header, then the first-caller notice or the
// caller list, then the footer with the credit line.
#pragma once

namespace logtally {

// Writes both bulletins whole. Both files must be open for writing and
// empty; the caller closes them afterwards.
void WriteBulletins();

void WriteBulletinHeader();
void WriteBulletinFooter();

}  // namespace logtally
