// A module's state as a plain record that starts again with each run.
// Each module keeps its record private, as RunRecord<T>, and changes it
// through verbs of its own; the record links itself into one chain at
// start-up, so that the start of a run is one statement over every record
// of the program, with no list of modules kept by hand.
//
// A record starts again at one of two points: the start of the program
// (every record returns to T{}, as a new process finds it) or, for the
// state of the logs' reading, also when the run clears that state before
// its testing pass.
#pragma once

#include <cstdint>

namespace logtally {

enum class RecordStart : uint8_t {
  kProgram,  // the configuration, files, reports and bulletins
  kReading,  // the records, the table and the line count of the logs' reading
};

class RunRecordLink {
 public:
  RunRecordLink(const RunRecordLink&) = delete;
  RunRecordLink& operator=(const RunRecordLink&) = delete;

 protected:
  using ResetHook = void (*)(RunRecordLink& link);
  RunRecordLink(RecordStart start, ResetHook reset);
  ~RunRecordLink() = default;

 private:
  friend void StartRecords(RecordStart start);
  RecordStart start_;
  ResetHook reset_;
  RunRecordLink* next_;
};

template <class T, RecordStart kStart = RecordStart::kProgram>
class RunRecord : private RunRecordLink {
 public:
  RunRecord() : RunRecordLink(kStart, &Reset) {}

  T& operator*() { return value_; }
  T* operator->() { return &value_; }

 private:
  static void Reset(RunRecordLink& link) {
    static_cast<RunRecord&>(link).value_ = T{};
  }
  T value_{};
};

// The records that start again at `start` back to T{}: with kProgram
// every record, the start of a run as a new process would see it (only a
// process that runs more than once, a test, needs that); with kReading
// those of the logs' reading.
void StartRecords(RecordStart start);

}  // namespace logtally
