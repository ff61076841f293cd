// A small tally of a board's callers, calls and minutes, written from the
// record rules that the README gives (and nothing of the program's code),
// and a reader of the plain bulletin's caller list to hold it against.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace logtally::boardgen {

struct TalliedCaller {
  std::string name;  // 25 characters, as the plain bulletin shows it
  int64_t calls = 0;
  int64_t minutes = 0;

  bool operator==(const TalliedCaller&) const = default;
};

struct Tally {
  std::vector<TalliedCaller> callers;  // in the order of their first call
  int64_t calls = 0;
  int64_t minutes = 0;
};

// The tally of the board in `directory` on the day `today` (MM-DD-YY), from
// its Logtally.CFG and caller logs; none (with `why`) when the board has no
// run to tally (a missing file, a configuration that is refused).
std::optional<Tally> TallyBoard(const std::string& directory,
                                const std::string& today, std::string* why);

// The callers and totals that a plain bulletin lists; none (with `why`)
// when its bytes are not a plain bulletin.
std::optional<Tally> ReadPlainBulletin(const std::string& bytes,
                                       std::string* why);

// The first difference between two tallies, or "" when they agree.
std::string TallyDifference(const Tally& expected, const Tally& actual);

}  // namespace logtally::boardgen
