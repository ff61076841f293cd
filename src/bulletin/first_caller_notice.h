// The notice that both bulletins show in place of the caller list when
// nobody has called yet today.
#pragma once

namespace logtally {

void WriteFirstCallerNotice();

}  // namespace logtally
