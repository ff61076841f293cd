// State of one run that several subsystems read: the log opened last, the
// testing pass flag, today's date stamp and the first-caller flag. Read
// here; changed only through the verbs below.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bounded_string.h"

namespace logtally {

struct RunStateRecord {
  int16_t CurrentLog = 0;
  bool TestingPass = false;
  bool FirstCaller = false;
  BoundedString<255> TodayStamp;  // MM-DD-YY
};

const RunStateRecord& RunState();
// Back to the start-of-run state: no log opened, no stamp, both flags
// false.
void ResetRunState();

void SetTodayStamp(std::string_view stamp);
// The testing pass begins (TestingPass true), or ends.
void StartTestingPass();
void EndTestingPass();
// CurrentLog := 0: the next log opened is the first.
void RestartLogNumbers();
// A log is opened: the next numbered one, or the only one (CurrentLog 1).
void AdvanceCurrentLog();
void SetSingleLog();
// Whether the bulletins greet the first caller of the day.
void SetFirstCaller(bool firstCaller);

}  // namespace logtally
