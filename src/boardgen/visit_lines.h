// The lines of one caller's visit as the generated boards hold them: a
// separator, a logon line, now and then activity lines and a logoff line,
// with the faults of real logs drawn among them (times that are not times,
// visits of yesterday and across midnight, a record cut short, lines of
// today read in pairs after a record). The property boards and the
// benchmark's shaped boards draw their visits here.
#pragma once

#include <string>
#include <vector>

#include "boardgen/draw.h"

namespace logtally::boardgen {

inline constexpr char kSeparator[] = "**********";

// A minute of the day as HH:MM.
std::string ClockTime(int minuteOfDay);

class VisitDrawer {
 public:
  // Lines dated `today` or `yesterday` (MM-DD-YY); with `dated` false the
  // eight characters before the mark are now the date, now other text.
  VisitDrawer(Draw& draw, std::string today, std::string yesterday, bool dated);

  // A line of `day` at `time` (HH:MM or text that is not a time).
  std::string Line(const std::string& day, const std::string& time,
                   const std::string& rest);

  // Appends the lines of a visit by `name` from `place` to `log`.
  void Visit(const std::string& name, const std::string& place,
             std::vector<std::string>& log);

 private:
  std::string DatePart(const std::string& day);
  std::string LogonLine(const std::string& day, const std::string& time,
                        const std::string& name, const std::string& place);
  std::string ActivityLine();

  Draw& draw_;
  std::string today_;
  std::string yesterday_;
  bool dated_;
};

}  // namespace logtally::boardgen
