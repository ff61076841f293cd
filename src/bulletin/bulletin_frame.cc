#include "bulletin/bulletin_frame.h"

#include <cstdint>

#include "base/saturating_sum.h"
#include "bulletin/bulletin_files.h"
#include "callerlog/caller_table.h"
#include "callerlog/run_state.h"

namespace logtally {

namespace {

constexpr int16_t kFirstRowColour = 37;
constexpr int16_t kLastRowColour = 31;
constexpr int32_t kMinutesPerHour = 60;

// 37, 36, ..., 31 and back to 37.
int16_t NextRowColour(int16_t colour) {
  return colour > kLastRowColour ? static_cast<int16_t>(colour - 1)
                                 : kFirstRowColour;
}

// One past the last slot to list; never beyond the table.
int EndSlot() {
  return NextSlot() <= kCallerSlots ? NextSlot() : kCallerSlots + 1;
}

// Whole hours and the minutes left over. A total below one hour, negative
// ones included, is all leftover minutes.
void SplitTotalMinutes(ListTotals& totals) {
  totals.hours =
      totals.minutes >= kMinutesPerHour ? totals.minutes / kMinutesPerHour : 0;
  totals.leftoverMinutes = totals.minutes - totals.hours * kMinutesPerHour;
}

void AddToTotals(const CallerEntry& entry, ListTotals& totals) {
  ++totals.callers;
  totals.minutes = AddSaturating(totals.minutes, entry.Minutes);
  totals.calls = AddSaturating(totals.calls, entry.Calls);
}

// The totals line's words carry no trailing blank.
void ChooseTotalsWords(ListTotals& totals) {
  totals.callsWord = totals.calls == 1 ? "call" : "calls";
  totals.minutesWord = totals.leftoverMinutes == 1 ? "minute" : "minutes";
  totals.hoursWord = totals.hours == 1 ? "hour" : "hours";
}

// A row's unit words: the singulars keep a trailing blank, so that the
// columns after them stay aligned.
CallerRow RowOf(const CallerEntry& entry, int16_t position, int16_t colour) {
  return CallerRow{entry, position, colour,
                   entry.Calls == 1 ? "call " : "calls",
                   entry.Minutes == 1 ? "minute " : "minutes"};
}

// The rows of slots 1 to NextSlot() - 1, in slot order, each handed to
// every bulletin in use; returns their sums.
ListTotals WriteCallerRows() {
  ListTotals totals;
  int16_t colour = kFirstRowColour;
  int16_t position = 1;
  for (int slot = 1; slot < EndSlot(); ++slot, ++position) {
    const CallerEntry& entry = CallerInSlot(slot);
    const CallerRow row = RowOf(entry, position, colour);
    ForEachBulletinInUse([&](const BulletinFormat& format, TextFile& file) {
      format.WriteRow(file, row);
    });
    colour = NextRowColour(colour);
    AddToTotals(entry, totals);
  }
  SplitTotalMinutes(totals);
  ChooseTotalsWords(totals);
  return totals;
}

void WriteCallerList() {
  ForEachBulletinInUse([](const BulletinFormat& format, TextFile& file) {
    format.WriteListHeading(file);
  });
  const ListTotals totals = WriteCallerRows();
  ForEachBulletinInUse([&](const BulletinFormat& format, TextFile& file) {
    format.WriteTotals(file, totals);
  });
}

}  // namespace

void WriteBulletins() {
  ForEachBulletinInUse([](const BulletinFormat& format, TextFile& file) {
    format.WriteHeader(file);
  });
  if (RunState().FirstCaller) {
    ForEachBulletinInUse([](const BulletinFormat& format, TextFile& file) {
      format.WriteFirstCallerNotice(file);
    });
  } else {
    WriteCallerList();
  }
  ForEachBulletinInUse([](const BulletinFormat& format, TextFile& file) {
    format.WriteFooter(file);
  });
}

}  // namespace logtally
