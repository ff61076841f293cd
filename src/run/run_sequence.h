// One run from start-up to exit: banner, configuration, the testing pass
// over the first caller log, the reading pass over every log, then both
// bulletins and the closing lines.
#pragma once

namespace logtally {

// Start-up (retry count, console) and the whole run; ends the process.
[[noreturn]] void RunLogtally();

// The run itself, after start-up. Returns after the closing lines.
void RunSequence();

// TodayStamp := the system date as MM-DD-YY.
void BuildTodayStamp();

// Every module back to its start-of-run state.
void ResetAllState();

}  // namespace logtally
