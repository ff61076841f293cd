// A bulletin format: how one kind of bulletin file writes each section of
// the bulletin. The frame (bulletin_frame.h) walks the caller table once and
// hands every section, each caller row among them, to every format in use,
// each writing to its own file.
#pragma once

#include <cstdint>
#include <string_view>

#include "callerlog/caller_table.h"
#include "textio/text_file.h"

namespace logtally {

// One caller's row, with the words that the plain and ANSI rows use.
struct CallerRow {
  const CallerEntry& entry;
  int16_t position;            // 1 for the first row of the list
  int16_t colour;              // ANSI text colour code, 37 down to 31 and round
  std::string_view callsWord;  // "call " or "calls", 5 characters
  std::string_view minutesWord;  // "minute " or "minutes", 7 characters
};

// The sums of the rows written, and the words of the totals line.
struct ListTotals {
  int32_t callers = 0;
  int32_t calls = 0;
  int32_t minutes = 0;
  int32_t hours = 0;             // whole hours in `minutes`, 0 below one hour
  int32_t leftoverMinutes = 0;   // `minutes` less the whole hours
  std::string_view callsWord;    // "call" or "calls"
  std::string_view minutesWord;  // "minute" or "minutes"
  std::string_view hoursWord;    // "hour" or "hours"
};

// The sections in file order: the header, then either the first-caller
// notice or the list heading, the rows and the totals, then the footer.
// Each writes whole statements: the file's input/output check follows it.
class BulletinFormat {
 public:
  virtual void WriteHeader(TextFile& file) const = 0;
  virtual void WriteFirstCallerNotice(TextFile& file) const = 0;
  virtual void WriteListHeading(TextFile& file) const = 0;
  virtual void WriteRow(TextFile& file, const CallerRow& row) const = 0;
  virtual void WriteTotals(TextFile& file, const ListTotals& totals) const = 0;
  virtual void WriteFooter(TextFile& file) const = 0;

 protected:
  BulletinFormat() = default;
  ~BulletinFormat() = default;
  BulletinFormat(const BulletinFormat&) = default;
  BulletinFormat& operator=(const BulletinFormat&) = default;
};

// The formats, each in a file of its own.
const BulletinFormat& PlainFormat();
const BulletinFormat& AnsiFormat();
const BulletinFormat& HtmlFormat();
const BulletinFormat& JsonFormat();

}  // namespace logtally
