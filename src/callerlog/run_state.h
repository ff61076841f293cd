// State of one run that several subsystems read: the log opened last, the
// testing pass flag, today's date stamp and the first-caller flag.
#pragma once

#include <cstdint>

#include "base/bounded_string.h"

namespace logtally {

struct RunStateRecord {
  int16_t CurrentLog = 0;
  bool TestingPass = false;
  bool FirstCaller = false;
  BoundedString<255> TodayStamp;  // MM-DD-YY
};

RunStateRecord& RunState();
void ResetRunState();

}  // namespace logtally
