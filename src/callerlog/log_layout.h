// The layout of a caller log's lines, in columns counted from 1: a line of
// today opens with its date, a blank and "(" (the date mark), the time as
// HH:MM and ") "; a logon line goes on with the caller's name, a marker
// "(A)", "(G)" or "(N)" and the place. A separator line opens with ten
// asterisks. The record rules, the caller fields, their models and their
// tests all read the columns here; the fast paths that rest on a column
// say so next to them with a static_assert.
#pragma once

namespace logtally {

// The date: MM-DD-YY in columns 1 to 8 when lines are dated.
inline constexpr int kDateWidth = 8;
// The blank of the date mark " (", with "(" in the column after it.
inline constexpr int kDateMarkColumn = kDateWidth + 1;
// The time: the hour in two columns, a colon, the minute in two columns.
inline constexpr int kHourColumn = kDateMarkColumn + 2;
inline constexpr int kMinuteColumn = kHourColumn + 3;
// The name, after the minute, ")" and a blank; or, when a "(" stands
// there, after a tag of kTagWidth characters.
inline constexpr int kNameColumn = kMinuteColumn + 4;
inline constexpr int kTagWidth = 4;
inline constexpr int kNameAfterTagColumn = kNameColumn + kTagWidth;
// The place starts this many columns after the "(" of its marker.
inline constexpr int kMarkerToPlace = 4;
// A separator line: this many asterisks in columns 1 on.
inline constexpr int kSeparatorWidth = 10;

}  // namespace logtally
