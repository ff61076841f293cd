/*
 * Changes two records of different start points and checks which of them StartRecords puts back.
 */
#include "base/run_record.h"

#include <gtest/gtest.h>

namespace logtally {
namespace {

struct Counts {
  int calls = 0;
  int start = 7;
};

RunRecord<Counts> ofTheProgram;
RunRecord<Counts, RecordStart::kReading> ofTheReading;

// Every field moves off its initial value, `start` to 0 rather than 7, so a reset that merely
// zeroed the record would fail the checks.
void Change() {
  ofTheProgram->calls = 3;
  ofTheProgram->start = 0;
  ofTheReading->calls = 4;
  ofTheReading->start = 0;
}

TEST(RunRecordTest, EachRecordStartsAgainAtItsOwnPointAndAllAtTheProgramStart) {
  Change();
  StartRecords(RecordStart::kReading);
  EXPECT_EQ(ofTheProgram->calls, 3);
  EXPECT_EQ(ofTheReading->calls, 0);
  EXPECT_EQ(ofTheReading->start, 7);  // the record's own initial values

  Change();
  StartRecords(RecordStart::kProgram);
  EXPECT_EQ(ofTheProgram->calls, 0);
  EXPECT_EQ(ofTheProgram->start, 7);
  EXPECT_EQ(ofTheReading->calls, 0);
}

}  // namespace
}  // namespace logtally
