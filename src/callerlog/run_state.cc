/*
 * Holds one run state record, handed out read-only: each setter writes a single field, while
 * ResetRunState overwrites them all.
 */
#include "callerlog/run_state.h"

#include "base/run_record.h"

namespace logtally {

namespace {
RunRecord<RunStateRecord, RecordStart::kReading> runState;
}

const RunStateRecord& RunState() { return *runState; }
void ResetRunState() { *runState = RunStateRecord{}; }

void SetTodayStamp(std::string_view stamp) {
  runState->TodayStamp.Assign(stamp);
}
void StartTestingPass() { runState->TestingPass = true; }
void EndTestingPass() { runState->TestingPass = false; }
// AdvanceCurrentLog adds 1 to this, so from 0 the first log becomes 1, as with SetSingleLog.
void RestartLogNumbers() { runState->CurrentLog = 0; }
void AdvanceCurrentLog() { ++runState->CurrentLog; }
void SetSingleLog() { runState->CurrentLog = 1; }
void SetFirstCaller(bool firstCaller) { runState->FirstCaller = firstCaller; }

}  // namespace logtally
