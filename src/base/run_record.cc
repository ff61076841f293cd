#include "base/run_record.h"

namespace logtally {

namespace {
// Constant-initialized, so that the records' constructors may link into it
// in any order at start-up.
constinit RunRecordLink* chain = nullptr;
}  // namespace

RunRecordLink::RunRecordLink(RecordStart start, ResetHook reset)
    : start_(start), reset_(reset), next_(chain) {
  chain = this;
}

void StartRecords(RecordStart start) {
  for (RunRecordLink* link = chain; link != nullptr; link = link->next_) {
    if (start == RecordStart::kProgram || link->start_ == start) {
      link->reset_(*link);
    }
  }
}

}  // namespace logtally
