// WriteCallerRow: one caller's row, plain and boxed in colour.
#include "bulletin/bulletin_codes.h"
#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_write.h"
#include "bulletin/caller_list.h"
#include "callerlog/caller_table.h"

namespace logtally {

namespace {

// Least widths, with the number set to the right: 4 minutes comes out as two blanks and "4".
constexpr int kCallsWidth = 2;
constexpr int kMinutesWidth = 3;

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
  // Both unit words must have been chosen for this entry beforehand; the blank inside "call "
  // keeps the minutes in their column.
  WriteText(file, list.CallsWord);
  WriteText(file, "   ");
  WriteNumber(file, entry.Minutes, kMinutesWidth);
  WriteChar(file, ' ');
  WriteText(file, list.MinutesWord);
}

}  // namespace

void WriteCallerRow() {
  // Reads the shared list state without changing it, so slot, colour and words must be set before
  // the call.
  const CallerListRecord& list = CallerList();
  const CallerEntry& entry = CallerInSlot(list.Slot);
  TextFile& plain = PlainBulletin();
  TextFile& ansi = AnsiBulletin();

  WriteRowText(plain, entry, list);
  WriteLineEnd(plain);
  EndStatement(plain);

  WriteText(ansi, kResetBoldCyan);
  WriteChar(ansi, kBoxVertical);
  WriteChar(ansi, ' ');
  WriteText(ansi, kBoldColourStart);
  // The number completes the escape sequence between its start and end: 35 gives a magenta row.
  WriteNumber(ansi, list.RowColour);
  WriteText(ansi, kColourEnd);
  WriteRowText(ansi, entry, list);
  WriteChar(ansi, ' ');
  // Keeps the row's colour off the right edge, and WriteBoxBottom relies on this cyan after the
  // last row.
  WriteText(ansi, kResetBoldCyan);
  WriteChar(ansi, kBoxVertical);
  WriteLineEnd(ansi);
  EndStatement(ansi);
}

}  // namespace logtally
