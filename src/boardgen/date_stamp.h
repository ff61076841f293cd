// The date stamp that dated log lines carry, from the local clock.
#pragma once

#include <string>

namespace logtally::boardgen {

// The local date `daysBack` days before now, as MM-DD-YY.
std::string DateStamp(int daysBack);

}  // namespace logtally::boardgen
