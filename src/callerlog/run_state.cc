#include "callerlog/run_state.h"

namespace logtally {

namespace {
RunStateRecord runState;
}

RunStateRecord& RunState() { return runState; }
void ResetRunState() { runState = RunStateRecord{}; }

}  // namespace logtally
