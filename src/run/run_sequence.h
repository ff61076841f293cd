// One run from start-up to exit: banner, configuration, the testing pass
// over the first caller log, the reading pass over every log, then both
// bulletins and the closing lines.
#pragma once

namespace logtally {

enum class RunMode {
  kWriteBulletins,
  // Everything but the bulletins: what they would hold goes to the console.
  kCheck,
};

// Start-up (retry count, console) and the whole run; ends the process.
[[noreturn]] void RunLogtally(RunMode mode);

// The run itself, after start-up. Returns after the closing lines.
void RunSequence(RunMode mode = RunMode::kWriteBulletins);

// TodayStamp := the system date as MM-DD-YY.
void BuildTodayStamp();

}  // namespace logtally
