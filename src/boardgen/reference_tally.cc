#include "boardgen/reference_tally.h"

#include <fstream>
#include <iterator>

namespace logtally::boardgen {

namespace {

constexpr size_t kLookedAt = 80;  // characters of a log line looked at
constexpr size_t kNameWidth = 25;
constexpr size_t kListed = 200;
constexpr size_t kSkipNames = 199;

std::optional<std::string> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file),
                     std::istreambuf_iterator<char>());
}

// A text file as the README reads one: a byte-order mark at its very start
// skipped, lines ended by CR LF, LF or CR alone, a byte 26 ending it.
class TextLines {
 public:
  explicit TextLines(std::string bytes) : bytes_(std::move(bytes)) {
    if (bytes_.compare(0, 3, "\xef\xbb\xbf") == 0) at_ = 3;
  }
  bool AtEnd() const { return at_ >= bytes_.size() || bytes_[at_] == 26; }
  // The next line, of which at most `keep` characters are kept.
  std::string Next(size_t keep = std::string::npos) {
    std::string line;
    while (at_ < bytes_.size() && bytes_[at_] != '\r' && bytes_[at_] != '\n' &&
           bytes_[at_] != 26) {
      if (line.size() < keep) line += bytes_[at_];
      ++at_;
    }
    if (at_ < bytes_.size() && bytes_[at_] == '\r') {
      ++at_;
      if (at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;  // CR LF
    } else if (at_ < bytes_.size() && bytes_[at_] == '\n') {
      ++at_;
    }
    return line;
  }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

std::string Cut(const std::string& text, size_t width) {
  return text.substr(0, width);
}

std::string Filled(std::string text, size_t width) {
  text = Cut(text, width);
  text.resize(width, ' ');
  return text;
}

// A whole number as the configuration and the times hold one: blanks in
// front, a sign, decimal digits, or $ and hexadecimal digits; none for any
// other text.
std::optional<int64_t> Number(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  int base = 10;
  if (at < text.size() && text[at] == '$') {
    base = 16;
    ++at;
  }
  if (at == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    if (value > 1000000) return std::nullopt;
  }
  return negative ? -value : value;
}

// The minute of the day in columns 11 to 15 of a line of today: an hour
// or a minute that is not a number or out of its range counts as 0.
int64_t MinuteOfDay(const std::string& line) {
  auto field = [&](size_t at, int64_t limit) -> int64_t {
    const std::string text = at < line.size() ? line.substr(at, 2) : "";
    const std::optional<int64_t> value = Number(text);
    return value && *value >= 0 && *value <= limit ? *value : 0;
  };
  return field(10, 23) * 60 + field(13, 59);
}

// A call counts its first and its last minute; a second time earlier in
// the day than the first is on the next day.
int64_t CallMinutes(const std::string& logon, const std::string& logoff) {
  const int64_t from = MinuteOfDay(logon);
  int64_t to = MinuteOfDay(logoff);
  if (to < from) to += int64_t{24} * 60;
  return to - from + 1;
}

// The name from column 18, or column 22 after a four-character tag that
// column 18 opens, up to the next "(" (looked for in 31 columns), cut or
// filled to 25 characters.
std::string CallerName(const std::string& logon) {
  const size_t start = logon.size() > 17 && logon[17] == '(' ? 21 : 17;
  size_t count = 0;
  while (count < 31 && start + count < logon.size() &&
         logon[start + count] != '(') {
    ++count;
  }
  const std::string name =
      start < logon.size() ? logon.substr(start, count) : "";
  return Filled(name, kNameWidth);
}

bool IsSeparator(const std::string& line) {
  return line.compare(0, 10, "**********") == 0;
}

struct Rules {
  bool dated;
  std::string today;
  std::vector<std::string> skipNames;  // filled to 25 characters
};

bool OfToday(const Rules& rules, const std::string& line) {
  if (rules.dated)
    return line.compare(0, 8, rules.today) == 0 && line.size() >= 8;
  return line.find(" (") == 8;
}

// The callers of today, the skip names left out, the first 200 listed.
class CallerTable {
 public:
  explicit CallerTable(const Rules& rules) : rules_(rules) {}

  void Count(const std::string& logon, const std::string& logoff) {
    const std::string name = CallerName(logon);
    for (const std::string& skipped : rules_.skipNames) {
      if (skipped == name) return;
    }
    const int64_t minutes = CallMinutes(logon, logoff);
    for (TalliedCaller& caller : tally_.callers) {
      if (caller.name == name) {
        ++caller.calls;
        caller.minutes += minutes;
        return;
      }
    }
    if (tally_.callers.size() < kListed) {
      tally_.callers.push_back({name, 1, minutes});
    }
  }

  Tally Finished() {
    for (TalliedCaller& caller : tally_.callers) {
      tally_.calls += caller.calls;
      tally_.minutes += caller.minutes;
      // Control bytes are written as blanks.
      for (char& c : caller.name) {
        if ((c >= 0 && c < 32) || c == 127) c = ' ';
      }
    }
    return tally_;
  }

 private:
  const Rules& rules_;
  Tally tally_;
};

// A visit is a separator, the logon line (the first line of today after
// it), lines not of today, and a second line of today; it counts when any
// line follows it. Lines of today before the run's first separator are not
// counted; after a complete record, further lines of today are read in
// pairs as more calls. The log's last line never completes a record.
class RecordReader {
 public:
  RecordReader(const Rules& rules, CallerTable& table)
      : rules_(rules), table_(table) {}

  void ReadLog(TextLines& log) {
    while (!log.AtEnd()) ReadRecord(log);
  }

 private:
  void ReadRecord(TextLines& log) {
    std::string first, second;
    bool complete = false;
    for (bool searching = true; searching;) {
      // The record's first line of today.
      for (;;) {
        const std::string line = log.Next(kLookedAt);
        if (IsSeparator(line)) separatorSeen_ = true;
        if (log.AtEnd()) return Finish(log, false, first, second);
        if (!OfToday(rules_, line)) continue;
        first = line;
        break;
      }
      // Its second line of today.
      for (;;) {
        const std::string line = log.Next(kLookedAt);
        if (IsSeparator(line)) {
          separatorSeen_ = false;
          return Finish(log, false, first, second);
        }
        if (log.AtEnd()) return Finish(log, false, first, second);
        if (!OfToday(rules_, line)) continue;
        second = line;
        break;
      }
      if (separatorSeen_) {
        complete = true;
        searching = false;
      }
    }
    Finish(log, complete, first, second);
  }

  void Finish(TextLines& log, bool complete, const std::string& first,
              const std::string& second) {
    if (!separatorSeen_) {
      separatorSeen_ = true;
      return;
    }
    if (log.AtEnd() || !complete) return;
    table_.Count(first, second);
  }

  const Rules& rules_;
  CallerTable& table_;
  bool separatorSeen_ = false;
};

}  // namespace

std::optional<Tally> TallyBoard(const std::string& directory,
                                const std::string& today, std::string* why) {
  const std::optional<std::string> configBytes =
      FileBytes(directory + "/Logtally.CFG");
  if (!configBytes) {
    *why = "no Logtally.CFG";
    return std::nullopt;
  }
  TextLines config(*configBytes);
  std::vector<std::string> lines;
  lines.reserve(9);
  for (int i = 0; i < 9; ++i)
    lines.push_back(config.AtEnd() ? "" : config.Next());
  Rules rules{Cut(lines[2], 3) == "YES", today, {}};
  while (!config.AtEnd() && rules.skipNames.size() < kSkipNames) {
    const std::string name = config.Next();
    if (name.empty()) break;
    rules.skipNames.push_back(Filled(name, kNameWidth));
  }
  const bool multi = Cut(lines[0], 3) == "YES";
  const std::optional<int64_t> count = Number(lines[1]);
  int64_t logs = 1;
  if (multi) {
    if (!count || *count < 1) {
      *why = "no log count";
      return std::nullopt;
    }
    logs = *count;
  }
  std::string prefix = Cut(lines[4], 40) + Cut(lines[3], 8);
  for (char& c : prefix) {
    if (c == '\\') c = '/';
  }

  CallerTable table(rules);
  RecordReader reader(rules, table);
  for (int64_t n = 1; n <= logs; ++n) {
    std::string name = prefix + (multi ? std::to_string(n).substr(0, 2) : "");
    name = Cut(name, 40);
    std::string path = directory + "/";
    path += name;
    const std::optional<std::string> bytes = FileBytes(path);
    if (!bytes) {
      *why = "no log " + name;
      return std::nullopt;
    }
    // Empty logs are read past; when every log is empty none is read,
    // which tallies the same: nobody.
    TextLines log(*bytes);
    reader.ReadLog(log);
  }
  return table.Finished();
}

namespace {

const char kListHeading[] =
    "          Here is a list of names who have called so far today!";
const char kFirstCaller[] = "Congrats!  You are the first caller today!";

// Reads blanks, then a whole number, from `text` at `at`.
std::optional<int64_t> NumberAt(const std::string& text, size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
  const size_t start = at;
  if (at < text.size() && text[at] == '-') ++at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == start) return std::nullopt;
  return std::stoll(text.substr(start, at - start));
}

bool WordAt(const std::string& text, size_t& at, const std::string& word) {
  if (text.compare(at, word.size(), word) != 0) return false;
  at += word.size();
  return true;
}

std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

}  // namespace

std::optional<Tally> ReadPlainBulletin(const std::string& bytes,
                                       std::string* why) {
  const std::vector<std::string> lines = CrLfLines(bytes);
  Tally tally;
  size_t at = 0;
  while (at < lines.size() && lines[at] != kListHeading) ++at;
  if (at == lines.size()) {
    if (bytes.find(kFirstCaller) != std::string::npos) return tally;
    *why = "neither a caller list nor the first-caller notice";
    return std::nullopt;
  }
  at += 2;  // the heading and the empty line after it
  for (; at < lines.size() && !lines[at].empty(); ++at) {
    const std::string& row = lines[at];
    size_t column = 52;
    std::optional<int64_t> calls, minutes;
    if (row.size() < 74 || !(calls = NumberAt(row, column)) ||
        !(WordAt(row, column, " calls") || WordAt(row, column, " call ")) ||
        !(minutes = NumberAt(row, column))) {
      *why = "a caller row that cannot be read: \"" + row + "\"";
      return std::nullopt;
    }
    tally.callers.push_back({row.substr(0, kNameWidth), *calls, *minutes});
  }
  if (at + 1 >= lines.size()) {
    *why = "no totals line";
    return std::nullopt;
  }
  const std::string& totals = lines[at + 1];
  size_t column = 0;
  std::optional<int64_t> calls, first, second;
  if (!WordAt(totals, column, "     There has been a total of ") ||
      !(calls = NumberAt(totals, column)) ||
      !(WordAt(totals, column, " calls using ") ||
        WordAt(totals, column, " call using ")) ||
      !(first = NumberAt(totals, column))) {
    *why = "a totals line that cannot be read: \"" + totals + "\"";
    return std::nullopt;
  }
  tally.calls = *calls;
  tally.minutes = *first;
  if (WordAt(totals, column, " hours and ") ||
      WordAt(totals, column, " hour and ")) {
    if (!(second = NumberAt(totals, column))) {
      *why = "a totals line that cannot be read: \"" + totals + "\"";
      return std::nullopt;
    }
    tally.minutes = *first * 60 + *second;
  }
  return tally;
}

std::string TallyDifference(const Tally& expected, const Tally& actual) {
  auto row = [](const TalliedCaller& caller) {
    return "\"" + caller.name + "\" " + std::to_string(caller.calls) +
           " calls " + std::to_string(caller.minutes) + " minutes";
  };
  const size_t rows = std::min(expected.callers.size(), actual.callers.size());
  for (size_t i = 0; i < rows; ++i) {
    if (!(expected.callers[i] == actual.callers[i])) {
      return "row " + std::to_string(i + 1) + ": expected " +
             row(expected.callers[i]) + ", the bulletin has " +
             row(actual.callers[i]);
    }
  }
  if (expected.callers.size() != actual.callers.size()) {
    return "expected " + std::to_string(expected.callers.size()) +
           " caller rows, the bulletin has " +
           std::to_string(actual.callers.size());
  }
  if (expected.calls != actual.calls || expected.minutes != actual.minutes) {
    return "expected totals of " + std::to_string(expected.calls) +
           " calls and " + std::to_string(expected.minutes) +
           " minutes, the bulletin has " + std::to_string(actual.calls) +
           " and " + std::to_string(actual.minutes);
  }
  return "";
}

}  // namespace logtally::boardgen
