// One run from start-up to exit: banner, configuration, the testing pass
// over the first caller log, the reading pass over every log, then both
// bulletins (and the pages the command line asks for) and the closing
// lines.
#pragma once

#include "run/command_line.h"

namespace logtally {

// Start-up (retry count, console) and the whole run as `options` say; ends
// the process. With --check, everything but writing the bulletins: what
// they would hold goes to the console.
[[noreturn]] void RunLogtally(const RunOptions& options);

// The run itself, after start-up. Returns after the closing lines.
void RunSequence(const RunOptions& options = {});

// TodayStamp := the system date as MM-DD-YY.
void BuildTodayStamp();

}  // namespace logtally
