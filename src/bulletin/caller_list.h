// The caller list of both bulletins: a heading, one row per caller of the
// caller table (boxed and coloured in the ANSI bulletin) and a totals line.
#pragma once

namespace logtally {

// Sets the list state to its starting values: slot 1, colour 37, sums 0.
void StartCallerList();

// The heading of both bulletins and the top of the ANSI box.
void WriteListHeading();

// One row per caller in slot order, from the current slot up to
// NextSlot() - 1; leaves the sums at their final values.
void WriteCallerRows();

// The row of the current slot in both bulletins, with RowColour, CallsWord
// and MinutesWord as they stand.
void WriteCallerRow();

// Steps RowColour through 37, 36, ..., 31 and back to 37.
void NextRowColour();

// The bottom of the ANSI box and the totals line of both bulletins.
void WriteTotals();

}  // namespace logtally
