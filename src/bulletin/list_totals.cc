// WriteTotals: the bottom of the ANSI box and the day's totals line.
#include <cstdint>
#include <string_view>

#include "bulletin/bulletin_codes.h"
#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_write.h"
#include "bulletin/caller_list.h"

namespace logtally {

namespace {

constexpr std::string_view kTotalsOpening = "There has been a total of ";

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

void WriteTotals() {
  CallerListRecord& list = CallerList();
  ChooseTotalsWords(list);

  WriteEmptyLine(PlainBulletin());
  WritePlainTotalsLine(PlainBulletin(), list);

  WriteBoxBottom(AnsiBulletin());
  WriteAnsiTotalsLine(AnsiBulletin(), list);
}

}  // namespace logtally
