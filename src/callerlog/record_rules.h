// The rules that cut a caller log into records, written once for every way
// of reading it: the kind of each line, decided in one order (a separator
// first, then the log's last line, then the date test), and the move that
// each kind makes from where the scan of a record stands.
#pragma once

#include <cstdint>
#include <string_view>

#include "callerlog/line_tests.h"

namespace logtally {

enum class LineKind : uint8_t { Separator, LastLine, OfToday, Other };

template <bool kStampWord>
[[gnu::always_inline]] inline LineKind KindOf(const LineTests& tests,
                                              std::string_view text,
                                              bool last) {
  if (IsSeparator(text)) return LineKind::Separator;
  // The log's last line never becomes a record's line.
  if (last) return LineKind::LastLine;
  return IsLineOfTodayBy<kStampWord>(tests, text) ? LineKind::OfToday
                                                  : LineKind::Other;
}

// Where the scan of a record stands: seeking the logon line (the first line
// of today, a separator on the way marking that a record may begin), or the
// line the caller left on (the record's second line of today, a separator
// first cutting the record short).
enum class Phase : uint8_t { Logon, Leaving };

struct RecordScan {
  Phase phase = Phase::Logon;
  // A separator was read, so that the record being read counts. Kept from
  // log to log; false only until the run's first separator, or until the
  // first log ends without one.
  bool SeparatorSeen = false;
};

// What a line does to the record being read: nothing, keep it as the
// logon line, complete the record (tally it) or drop the pair of lines
// kept, or end the record uncounted: cut short by a separator, or dropped
// at the log's end. After the last three the next line begins a record.
enum class Move : uint8_t { Pass, KeepAsLogon, Tally, DropPair, CutShort, End };

[[gnu::always_inline]] inline Move Advance(RecordScan& scan, LineKind kind) {
  switch (kind) {
    case LineKind::Separator:
      if (scan.phase == Phase::Logon) {
        scan.SeparatorSeen = true;
        return Move::Pass;
      }
      // The separator may begin the next record.
      scan.phase = Phase::Logon;
      scan.SeparatorSeen = true;
      return Move::CutShort;
    case LineKind::LastLine:
      scan.phase = Phase::Logon;
      scan.SeparatorSeen = true;
      return Move::End;
    case LineKind::Other:
      return Move::Pass;
    case LineKind::OfToday:
      break;
  }
  if (scan.phase == Phase::Logon) {
    scan.phase = Phase::Leaving;
    return Move::KeepAsLogon;
  }
  scan.phase = Phase::Logon;
  // Before the run's first separator, lines of today are dropped in pairs.
  return scan.SeparatorSeen ? Move::Tally : Move::DropPair;
}

}  // namespace logtally
