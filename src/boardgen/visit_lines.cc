/*
 * Draws the lines of one caller's visit and appends them to a log. A visit first settles its days
 * and minutes, with later draws overruling earlier ones, and only then turns the minutes into
 * text, which may in turn be replaced by a faulty time. Dated lines all get their front part in
 * one place, so the choice between dated and undated boards is made there alone.
 */
#include "boardgen/visit_lines.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace logtally::boardgen {
namespace {

// The remainder keeps the text within two digits, so 7 gives "07" and 105 gives "05".
std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// A time that is not one: out of range, not a number, or a digit after a
// blank (which is read as that digit).
std::string OddTime(Draw& draw) {
  return draw.OneOf({"99:99", "xx:yy", " 9: 5", "24:00", "  :  ", "-1:30"});
}

}  // namespace

// Meant for 0 to 1439: 125 gives "02:05" and 1439 gives "23:59", while 1440 would give "24:00",
// one of the odd times above.
std::string ClockTime(int minuteOfDay) {
  return TwoDigits(minuteOfDay / 60) + ":" + TwoDigits(minuteOfDay % 60);
}

VisitDrawer::VisitDrawer(Draw& draw, std::string today, std::string yesterday,
                         bool dated)
    : draw_(draw),
      today_(std::move(today)),
      yesterday_(std::move(yesterday)),
      dated_(dated) {}

// The eight characters before " (": the date, or with undated lines
// anything without a parenthesis.
std::string VisitDrawer::DatePart(const std::string& day) {
  if (dated_ || draw_.Chance(50)) return day;
  // Each text is eight characters long like a date, so the " (" that Line adds stays in column 9.
  return draw_.OneOf({"Node 1  ", "--------", "        ", "Fri 27th"});
}

std::string VisitDrawer::Line(const std::string& day, const std::string& time,
                              const std::string& rest) {
  return DatePart(day) + " (" + time + ") " + rest;
}

std::string VisitDrawer::LogonLine(const std::string& day,
                                   const std::string& time,
                                   const std::string& name,
                                   const std::string& place) {
  std::string rest;
  if (draw_.Chance(3)) rest += draw_.OneOf({"(S) ", "(V) ", "(*) "});
  rest += name + " (" + draw_.OneOf({"A", "G", "N"}) + ") " + place;
  if (draw_.Chance(4)) rest += std::string(draw_.Between(40, 260), '.');
  return Line(day, time, rest);
}

std::string VisitDrawer::ActivityLine() {
  switch (draw_.Between(0, 8)) {
    case 0:
      return "";
    case 1:
      return "   Read " + std::to_string(draw_.Between(0, 99)) + " messages";
    case 2:
      return "  Downloaded GAMES.ZIP (512K)";
    case 3:
      return std::string(static_cast<size_t>(draw_.Between(81, 300)), 'z');
    case 4:
      // Nine asterisks, one short of kSeparator, so this line does not start a record.
      return "*********";
    case 5:
      return Line(yesterday_, ClockTime(draw_.Between(0, 1439)), "Paged sysop");
    case 6:
      return "01-01-90 (00:00) Clock reset";
    case 7:
      // Holds today's date in parentheses, but its " (" stands at index 16 and not at 8, so it
      // only resembles a dated line.
      return "   Uploaded NEWS (" + today_ + ")";
    default:
      return "  Left a comment";
  }
}

void VisitDrawer::Visit(const std::string& name, const std::string& place,
                        std::vector<std::string>& log) {
  log.push_back(draw_.Chance(5) ? std::string(kSeparator) + " Node " +
                                      std::to_string(draw_.Between(1, 9))
                                : kSeparator);
  std::string onDay = today_, offDay = today_;
  int on = draw_.Between(0, 1439);
  // The cap keeps an ordinary visit within its day: on at 1420 and 90 minutes long would be 1510,
  // and becomes 1439.
  int off = std::min(1439, on + draw_.Between(0, 90));
  std::string onTime = ClockTime(on), offTime;
  if (draw_.Chance(10)) onDay = offDay = yesterday_;
  if (draw_.Chance(5)) {  // across midnight
    // offDay is left alone: it is today, unless the draw above moved the whole visit to yesterday.
    onDay = yesterday_;
    onTime = ClockTime(draw_.Between(1380, 1439));
    off = draw_.Between(0, 30);
  }
  if (draw_.Chance(6)) off = draw_.Between(0, 1439);  // earlier: next day
  // Formatted only here, after the last change to `off`, and before an odd time may replace the
  // text.
  offTime = ClockTime(off);
  if (draw_.Chance(4)) onTime = OddTime(draw_);
  if (draw_.Chance(4)) offTime = OddTime(draw_);
  log.push_back(LogonLine(onDay, onTime, name, place));
  for (int i = draw_.Chance(40) ? draw_.Between(1, 3) : 0; i > 0; --i) {
    log.push_back(ActivityLine());
  }
  // Returning here also leaves out the extra lines below, which follow only a record with its
  // logoff line.
  if (draw_.Chance(7)) return;  // cut short: no logoff line
  log.push_back(Line(offDay, offTime, "Logoff"));
  // Lines of today after a complete record: read in pairs.
  for (int i = draw_.Chance(5) ? draw_.Between(1, 3) : 0; i > 0; --i) {
    log.push_back(
        draw_.Chance(50)
            ? LogonLine(today_, ClockTime(draw_.Between(0, 1439)), name, place)
            : Line(today_, ClockTime(draw_.Between(0, 1439)), "Hangup"));
  }
}

}  // namespace logtally::boardgen
