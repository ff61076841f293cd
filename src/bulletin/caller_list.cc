#include "bulletin/caller_list.h"

#include <cstdint>

#include "base/saturating_sum.h"
#include "bulletin/bulletin_codes.h"
#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_write.h"
#include "callerlog/caller_table.h"

namespace logtally {

namespace {

constexpr int32_t kMinutesPerHour = 60;

CallerListRecord callerList;

// Whole hours and the minutes left over. A total below one hour, negative
// ones included, is all leftover minutes.
void SplitTotalMinutes(CallerListRecord& list) {
  list.TotalHours = list.TotalMinutes >= kMinutesPerHour
                        ? list.TotalMinutes / kMinutesPerHour
                        : 0;
  list.LeftoverMinutes = list.TotalMinutes - list.TotalHours * kMinutesPerHour;
}

// The unit words of a row; the singulars keep a trailing blank so that the
// columns after them stay aligned.
void ChooseRowWords(const CallerEntry& entry, CallerListRecord& list) {
  list.CallsWord = entry.Calls == 1 ? "call " : "calls";
  list.MinutesWord = entry.Minutes == 1 ? "minute " : "minutes";
}

void AddToTotals(const CallerEntry& entry, CallerListRecord& list) {
  list.TotalMinutes = AddSaturating(list.TotalMinutes, entry.Minutes);
  SplitTotalMinutes(list);
  list.TotalCalls = AddSaturating(list.TotalCalls, entry.Calls);
}

// One past the last slot to list; never beyond the table.
int EndSlot() {
  return NextSlot() <= kCallerSlots ? NextSlot() : kCallerSlots + 1;
}

}  // namespace

CallerListRecord& CallerList() { return callerList; }

void StartCallerList() { callerList = CallerListRecord{}; }

void WriteListHeading() {
  TextFile& plain = PlainBulletin();
  TextFile& ansi = AnsiBulletin();

  WriteRepeated(plain, ' ', 10);
  WriteText(plain, "Here is a list of names who have called so far today!");
  WriteLineEnd(plain);
  EndStatement(plain);
  WriteEmptyLine(plain);

  WriteText(ansi, kResetBoldGreen);
  WriteRepeated(ansi, ' ', 11);
  WriteText(ansi, "Here is a list of names who have called so far today!");
  WriteLineEnd(ansi);
  EndStatement(ansi);

  WriteText(ansi, kResetBoldCyan);
  WriteChar(ansi, kBoxTopLeft);
  WriteRepeated(ansi, kBoxHorizontal, kBoxInnerWidth);
  WriteChar(ansi, kBoxTopRight);
  WriteLineEnd(ansi);
  EndStatement(ansi);
}

void WriteCallerRows() {
  CallerListRecord& list = callerList;
  // Tested before each row, so a table without callers gives no rows. The
  // list starts at slot 1: WriteBulletins has just started it.
  for (; list.Slot < EndSlot(); ++list.Slot) {
    const CallerEntry& entry = CallerInSlot(list.Slot);
    ChooseRowWords(entry, list);
    WriteCallerRow();
    NextRowColour();
    AddToTotals(entry, list);
  }
}

void NextRowColour() {
  --callerList.RowColour;
  if (callerList.RowColour < kLastRowColour) {
    callerList.RowColour = kFirstRowColour;
  }
}

}  // namespace logtally
