// Large boards of a chosen shape, for the benchmark: Logtally.CFG, caller
// logs of LINES lines of today, and the files `lines` (the count of lines
// written, before any end mark: a drawn board writes up to nine more than
// asked, to end its last record) and `logs` (the logs' paths, one a line).
// The logs are written a buffer at a time, never held whole.
//
// A shape is one of three presets, with lines ending in CR LF, one log
// CALLER, dated lines and one skip name:
//   sample  the sample board's three logs, repeated line by line (about 32
//           bytes a line); examples/make-caller-logs.sh lays them out
//           beforehand in DIR/sample
//   short   short records: a separator, a logon line, three short activity
//           lines and a logoff line (about 24 bytes a line)
//   long    long lines: a 40-character separator, long names and places,
//           60-character activity lines (about 60 bytes a line)
// The records of short and long take turns among CALLERS distinct callers:
// eight names, and beyond eight the same names with a number after the
// first name ("Pat 2 Sample"), which keeps them distinct within the 25
// characters that a name is cut to.
//
// Or a shape is a list of comma-separated settings KEY=VALUE that draw a
// board from a seed (the same seed draws the same board on every machine);
// every setting has a default:
//   seed=N        the seed of the draws (1)
//   length=A-B    the length of each activity line, drawn from A to B bytes
//                 (0-40); separator, logon and leaving lines are drawn from
//                 the same range, and are never shorter than their fields
//   activity=A-B  activity lines a record, drawn (0-4); 0-0 gives records of
//                 a logon and a leaving line only
//   ends=FORM     the line end: crlf, lf, cr or mixed (each line's drawn from
//                 the three) (crlf)
//   dated=YES|NO  DatedLines; with NO the lines carry the node in columns 1
//                 to 8 and are known by their " (" in column 9 (YES)
//   callers=N     distinct callers, drawn for each record (8)
//   accented=1    names of 28 characters with accented letters of code page
//                 437, distinct in their first four (a name is cut to 25;
//                 up to 65,536 callers); else short plain names (0)
//   skip=N        skip names, the first N callers, at most 199 (1)
//   otherdays=P   per cent of records that are not today's: dated the day
//                 before, or with DatedLines NO, carrying an earlier " ("
//                 (0)
//   logs=N        caller logs, CALLER1 to CALLERN (several logs), the lines
//                 shared among them; 1 gives one log CALLER (1)
//   endmark=1     each log ends with the end mark 26 and bytes after it that
//                 are not read (0)
//   odd=P         per cent of records drawn as the property boards draw a
//                 visit (visit_lines.h): times that are not times, visits of
//                 yesterday and across midnight, records cut short, lines of
//                 today in pairs after a record, and their own activity
//                 lines; the lengths and otherdays settings leave them be (0)
#pragma once

#include <cstdint>
#include <string>

namespace logtally::boardgen {

struct ShapeRequest {
  std::string shape;  // a preset's name or a list of settings
  int64_t lines = 0;
  int callers = 8;  // the presets short and long only
  std::string directory;
  std::string today;      // MM-DD-YY
  std::string yesterday;  // MM-DD-YY
};

// Lays out the board of `request` in its directory (made if need be).
// Returns "" or what went wrong: an unknown shape or setting, a file that
// could not be read or written.
std::string LayOutShapedBoard(const ShapeRequest& request);

}  // namespace logtally::boardgen
