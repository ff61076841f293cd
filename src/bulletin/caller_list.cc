#include "bulletin/caller_list.h"

#include <cstdint>
#include <string_view>

#include "base/saturating_sum.h"
#include "bulletin/bulletin_files.h"
#include "callerlog/caller_table.h"

namespace logtally {

namespace {

constexpr int16_t kFirstRowColour = 37;
constexpr int16_t kLastRowColour = 31;
constexpr int32_t kMinutesPerHour = 60;
constexpr int kCallsWidth = 2;
constexpr int kMinutesWidth = 3;
constexpr std::string_view kTotalsOpening = "There has been a total of ";

// State of one list, from StartCallerList to WriteTotals.
struct CallerListRecord {
  int16_t slot = 1;                     // the slot whose row comes next
  int16_t RowColour = kFirstRowColour;  // ANSI colour code of the next row
  int32_t TotalCalls = 0;
  int32_t TotalMinutes = 0;
  int32_t TotalHours = 0;       // whole hours in TotalMinutes
  int32_t LeftoverMinutes = 0;  // minutes after TotalHours
  std::string_view CallsWord;
  std::string_view MinutesWord;
  std::string_view HoursWord;
};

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

// The 74 characters shared by both bulletins (more when a number needs more
// digits than its field).
void WriteRowText(TextFile& file, const CallerEntry& entry,
                  const CallerListRecord& list) {
  WriteCallerText(file, entry.Name.View(), kNameWidth);
  WriteChar(file, ' ');
  WriteCallerText(file, entry.Place.View(), kNameWidth);
  WriteChar(file, ' ');
  WriteNumber(file, entry.Calls, kCallsWidth);
  WriteChar(file, ' ');
  WriteText(file, list.CallsWord);
  WriteText(file, "   ");
  WriteNumber(file, entry.Minutes, kMinutesWidth);
  WriteChar(file, ' ');
  WriteText(file, list.MinutesWord);
}

// The totals line's words carry no trailing blank.
void ChooseTotalsWords(CallerListRecord& list) {
  list.CallsWord = list.TotalCalls == 1 ? "call" : "calls";
  list.MinutesWord = list.LeftoverMinutes == 1 ? "minute" : "minutes";
  list.HoursWord = list.TotalHours == 1 ? "hour" : "hours";
}

bool HasHours(const CallerListRecord& list) { return list.TotalHours >= 1; }

// A number and its unit word; in the ANSI bulletin the number in bold yellow
// and the word in bold green.
void WritePlainAmount(TextFile& plain, int32_t value, std::string_view word) {
  WriteNumber(plain, value);
  WriteChar(plain, ' ');
  WriteText(plain, word);
}

void WriteAnsiAmount(TextFile& ansi, int32_t value, std::string_view word) {
  WriteText(ansi, kBoldYellow);
  WriteNumber(ansi, value);
  WriteText(ansi, kBoldGreen);
  WriteChar(ansi, ' ');
  WriteText(ansi, word);
}

void WritePlainTotalsLine(TextFile& plain, const CallerListRecord& list) {
  WriteRepeated(plain, ' ', 5);
  WriteText(plain, kTotalsOpening);
  WritePlainAmount(plain, list.TotalCalls, list.CallsWord);
  WriteText(plain, " using ");
  if (HasHours(list)) {
    WritePlainAmount(plain, list.TotalHours, list.HoursWord);
    WriteText(plain, " and ");
    WritePlainAmount(plain, list.LeftoverMinutes, list.MinutesWord);
    WriteText(plain, "! ");
  } else {
    WritePlainAmount(plain, list.LeftoverMinutes, list.MinutesWord);
    WriteText(plain, "!");
  }
  WriteLineEnd(plain);
  EndStatement(plain);
}

void WriteAnsiTotalsLine(TextFile& ansi, const CallerListRecord& list) {
  WriteText(ansi, kResetBoldGreen);
  WriteRepeated(ansi, ' ', 6);
  WriteText(ansi, kTotalsOpening);
  WriteAnsiAmount(ansi, list.TotalCalls, list.CallsWord);
  WriteText(ansi, " using ");
  if (HasHours(list)) {
    WriteAnsiAmount(ansi, list.TotalHours, list.HoursWord);
    WriteText(ansi, " and ");
  }
  WriteAnsiAmount(ansi, list.LeftoverMinutes, list.MinutesWord);
  WriteText(ansi, "! ");
  WriteLineEnd(ansi);
  EndStatement(ansi);
}

// The bold cyan of the last row's right side is still in force.
void WriteBoxBottom(TextFile& ansi) {
  WriteChar(ansi, kBoxBottomLeft);
  WriteRepeated(ansi, kBoxHorizontal, kBoxInnerWidth);
  WriteChar(ansi, kBoxBottomRight);
  WriteLineEnd(ansi);
  EndStatement(ansi);
}

}  // namespace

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
  for (; list.slot < EndSlot(); ++list.slot) {
    const CallerEntry& entry = CallerInSlot(list.slot);
    ChooseRowWords(entry, list);
    WriteCallerRow();
    NextRowColour();
    AddToTotals(entry, list);
  }
}

void WriteCallerRow() {
  const CallerListRecord& list = callerList;
  const CallerEntry& entry = CallerInSlot(list.slot);
  TextFile& plain = PlainBulletin();
  TextFile& ansi = AnsiBulletin();

  WriteRowText(plain, entry, list);
  WriteLineEnd(plain);
  EndStatement(plain);

  WriteText(ansi, kResetBoldCyan);
  WriteChar(ansi, kBoxVertical);
  WriteChar(ansi, ' ');
  WriteText(ansi, kBoldColourStart);
  WriteNumber(ansi, list.RowColour);
  WriteText(ansi, kColourEnd);
  WriteRowText(ansi, entry, list);
  WriteChar(ansi, ' ');
  WriteText(ansi, kResetBoldCyan);
  WriteChar(ansi, kBoxVertical);
  WriteLineEnd(ansi);
  EndStatement(ansi);
}

void NextRowColour() {
  --callerList.RowColour;
  if (callerList.RowColour < kLastRowColour) {
    callerList.RowColour = kFirstRowColour;
  }
}

void WriteTotals() {
  CallerListRecord& list = callerList;
  ChooseTotalsWords(list);

  WriteEmptyLine(PlainBulletin());
  WritePlainTotalsLine(PlainBulletin(), list);

  WriteBoxBottom(AnsiBulletin());
  WriteAnsiTotalsLine(AnsiBulletin(), list);
}

}  // namespace logtally
