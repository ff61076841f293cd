/*
 * Turns one seed into a complete test board: the bytes of its logs, the lines of its
 * configuration, the bulletins' paths and the state of the disk around them. DrawBoard takes its
 * choices from a single Draw in a fixed sequence, so a draw added, removed or moved can change
 * whatever the same seed gives after it. The callers' names are drawn before the visits and the
 * skip names, which are made from them. ConfigBytes, Describe and the two functions for the
 * earlier bulletins draw nothing and work from the finished Board alone.
 */
#include "boardgen/board.h"

#include <algorithm>

#include "boardgen/draw.h"
#include "boardgen/visit_lines.h"

namespace logtally::boardgen {

// DrawBoard compares these by spelling, and a changed list can give old seeds another state.
const std::vector<std::string> kStateKinds = {
    "plain",       "read-only",         "read-only-directory",
    "symlink",     "dangling-symlink",  "hard-link",
    "leftovers",   "missing-directory", "missing-log",
    "letter-case", "root-owned",        "full-disk",
    "fat"};

namespace {

// Letters of code page 437 that board software lets callers type.
const std::vector<std::string> kCp437Letters = {
    "\x81", "\x82", "\x84", "\x8e", "\x94", "\x99", "\x9a", "\xa4", "\xe1"};

std::string Capitalised(std::string word) {
  if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] -= 32;
  return word;
}

// One to three syllables, so never empty: "pat" and "lee" give "Patlee".
std::string Word(Draw& draw) {
  static const std::vector<std::string> syllables = {
      "pat", "lee", "sam", "ro", "bin", "ha",  "le", "kim", "jo",  "an",
      "dy",  "mar", "ty",  "el", "la",  "nor", "ri", "ka",  "ven", "to"};
  std::string word;
  for (int i = draw.Between(1, 3); i > 0; --i) word += draw.OneOf(syllables);
  if (draw.Chance(8)) word += draw.OneOf(kCp437Letters);
  return Capitalised(word);
}

// A caller's name as typed: mostly two words, now and then with blanks
// around or between them, too long for its column, or with a control
// byte.
std::string CallerName(Draw& draw) {
  std::string name = Word(draw);
  if (draw.Chance(85)) name += " " + Word(draw);
  if (draw.Chance(3)) name = " " + name;
  if (draw.Chance(3)) name += "  ";
  // The extra blank follows the first one. In a name without blanks, find returns npos, and adding
  // 1 wraps to 0, so the blank goes in front.
  if (draw.Chance(3)) name.insert(name.find(' ') + 1, " ");
  if (draw.Chance(3)) name += " " + Word(draw) + Word(draw) + Word(draw);
  // Position 1 exists in any name, as the shortest syllable has two letters.
  if (draw.Chance(2)) name.insert(1, 1, draw.OneOf({"\t", "\x1b", "\x7f"})[0]);
  return name;
}

std::string Place(Draw& draw) {
  if (draw.Chance(5)) return "";
  std::string place = Word(draw);
  if (draw.Chance(30)) place += ", " + Word(draw);
  if (draw.Chance(3)) place += std::string(30, 'x');
  return place;
}

// One of the logs, drawn, for the next visit.
std::vector<std::string>& SomeLog(Draw& draw,
                                  std::vector<std::vector<std::string>>& logs) {
  // `logs` must not be empty. The result is a reference, so that lines added through it land in
  // the log itself.
  return logs[static_cast<size_t>(
      draw.Between(0, static_cast<int>(logs.size()) - 1))];
}

// Styles 0 to 2 draw nothing and give a log one kind of line end; any other style draws at each
// call, which mixes the kinds within a log.
std::string LineEnd(Draw& draw, int style) {
  switch (style) {
    case 0:
      return "\n";
    case 1:
      return "\r\n";
    case 2:
      return "\r";
    default:
      return draw.OneOf({"\n", "\r\n", "\r"});
  }
}

// The bytes of one log: a byte-order mark now and then, its lines with the
// log's line ends, and how it ends.
std::string LogBytes(Draw& draw, const std::vector<std::string>& lines) {
  std::string bytes;
  if (draw.Chance(5)) bytes += "\xef\xbb\xbf";
  // CR LF stands twice in the list to give it double weight.
  const int style = draw.OneOf(std::vector<int>{0, 1, 1, 2, 3});
  for (const std::string& line : lines) bytes += line + LineEnd(draw, style);
  // Four of the ten values end the log with a separator; 8 and 9 add nothing after the last line's
  // own end.
  switch (draw.Between(0, 9)) {
    case 0:
    case 1:
    case 2:
    case 3:
      bytes += kSeparator + LineEnd(draw, style);
      break;
    case 4:
      bytes += LineEnd(draw, style);
      break;
    case 5:
      bytes += "\x1a";
      break;
    case 6:  // a byte 26 in the middle: what follows it is not read
      bytes += "\x1a" + std::string(kSeparator) + "\r\n";
      break;
    case 7:  // no line end after the last line
      if (!bytes.empty() && lines.size() > 1) bytes.pop_back();
      break;
    default:
      break;
  }
  return bytes;
}

int CallerCount(Draw& draw) {
  // Of the 100 values, 10 give no callers, 40 up to 10, 35 up to 250, 13 up to 1500 and 2 up to
  // 5000, which keeps the large, slow boards rare.
  const int kind = draw.Between(1, 100);
  if (kind <= 10) return 0;
  if (kind <= 50) return draw.Between(1, 10);
  if (kind <= 85) return draw.Between(11, 250);
  if (kind <= 98) return draw.Between(251, 1500);
  return draw.Between(1501, 5000);
}

// A skip name: one of the callers as the log spells them, or a near miss
// (another case, a leading blank, a letter of code page 437).
std::string SkipName(Draw& draw, const std::vector<std::string>& names) {
  // The test for no names stands first because there is nothing to pick from on a board without
  // callers.
  if (names.empty() || draw.Chance(25)) return CallerName(draw);
  std::string name = draw.OneOf(names);
  switch (draw.Between(0, 9)) {
    case 0:
      return " " + name;
    case 1:
      // Only a to z change; letters of code page 437 keep their bytes.
      std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
      });
      return name;
    case 2:
      return name + "\x81";
    default:
      return name;
  }
}

// The configuration may spell a path with backslashes, while the board's own file names use
// slashes: "LOGS\" becomes "LOGS/".
std::string DiskName(std::string configured) {
  std::replace(configured.begin(), configured.end(), '\\', '/');
  return configured;
}

std::string Backslashed(std::string name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

std::string LowerCase(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  });
  return name;
}

}  // namespace

// The seed in the text ties the content to its board, so one board's earlier bulletin differs from
// another's.
std::string EarlierPlain(const Board& board) {
  return "earlier plain bulletin of board " + std::to_string(board.seed) +
         "\r\n";
}

std::string EarlierAnsi(const Board& board) {
  return "\x1b[2Jearlier ANSI bulletin of board " + std::to_string(board.seed) +
         "\r\n";
}

Board DrawBoard(uint64_t seed, const std::string& today,
                const std::string& yesterday) {
  Draw draw(seed);
  Board board;
  board.seed = seed;
  board.today = today;

  // The logs' names.
  const bool multi = draw.Chance(50);
  // A board with numbered logs may still have just one, named CALLER1 for example; without
  // numbering the single log is plain CALLER.
  const int logCount = multi ? draw.Between(1, 4) : 1;
  const std::string logDirectory =
      draw.OneOf({"", "logs/", "LOGS\\", "data/logs/"});
  const std::string baseName = draw.OneOf({"CALLER", "CALLERS", "LOG", "NODE"});
  const bool dated = draw.Chance(70);

  // The bulletins' names and the state of their side.
  board.state = draw.Chance(30) ? "plain" : draw.OneOf(kStateKinds);
  // The range must match the enumerators of Which, as the cast checks nothing.
  board.which = static_cast<Which>(draw.Between(0, 2));
  std::string plainDirectory = draw.OneOf({"", "bulletins/", "bull/"});
  std::string ansiDirectory =
      draw.Chance(70) ? plainDirectory : draw.OneOf({"", "ansi/", "bull/"});
  const bool needsOwnDirectory = board.state == "read-only-directory" ||
                                 board.state == "missing-directory" ||
                                 board.state == "full-disk" ||
                                 board.state == "fat";
  // These states concern a directory, so the bulletin they are meant for may not lie in the
  // working directory, which an empty name stands for.
  if (needsOwnDirectory) {
    if (board.which != Which::kAnsi && plainDirectory.empty()) {
      plainDirectory = "bulletins/";
    }
    if (board.which != Which::kPlain && ansiDirectory.empty()) {
      ansiDirectory = "ansi/";
    }
    // With both bulletins meant, one shared directory carries the state. With one meant, the other
    // moves out if they share: for kPlain with both in "bull/", the ANSI bulletin goes to the
    // working directory.
    if (board.which == Which::kBoth) ansiDirectory = plainDirectory;
    if (board.which == Which::kPlain && ansiDirectory == plainDirectory) {
      ansiDirectory = "";
    }
    if (board.which == Which::kAnsi && plainDirectory == ansiDirectory) {
      plainDirectory = "";
    }
  }
  const std::string stem = draw.OneOf({"BULLETIN", "TODAY", "BULL"});
  board.plainPath = plainDirectory + stem + ".TXT";
  board.ansiPath = ansiDirectory + stem + ".ANS";
  std::string plainConfigured = board.plainPath;
  std::string ansiConfigured = board.ansiPath;
  if (draw.Chance(30)) {
    // Slashes are replaced one for one, so the lengths stay equal and the directory's size still
    // splits the configured name further down.
    plainConfigured = Backslashed(plainConfigured);
    ansiConfigured = Backslashed(ansiConfigured);
  }
  board.existing = static_cast<Existing>(draw.Between(0, 3));
  const bool needsBulletins =
      board.state == "read-only" || board.state == "symlink" ||
      board.state == "hard-link" || board.state == "letter-case" ||
      board.state == "root-owned";
  // These states need a bulletin that is already there.
  if (needsBulletins && board.existing == Existing::kNeither) {
    board.existing = Existing::kBoth;
  }
  if (board.state == "letter-case") {
    // The configuration names the existing files in small letters.
    const std::string plainName = plainConfigured.substr(plainDirectory.size());
    const std::string ansiName = ansiConfigured.substr(ansiDirectory.size());
    plainConfigured =
        plainConfigured.substr(0, plainDirectory.size()) + LowerCase(plainName);
    ansiConfigured =
        ansiConfigured.substr(0, ansiDirectory.size()) + LowerCase(ansiName);
    // A name that matches nothing is created as written.
    if (board.existing == Existing::kAnsi) {
      // Here only the ANSI bulletin exists, so the plain one will appear under the small-letter
      // name. An existing file keeps its capitals in the board's path.
      board.plainPath = DiskName(plainConfigured);
    }
    if (board.existing == Existing::kPlain) {
      board.ansiPath = DiskName(ansiConfigured);
    }
  }
  // A root-owned board skips the draw, since it always runs as the board's user.
  board.byBoardUser = board.state == "root-owned" || draw.Chance(40);

  // The callers and their visits.
  board.callers = CallerCount(draw);
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(board.callers));
  for (int i = 0; i < board.callers; ++i) names.push_back(CallerName(draw));
  std::vector<std::pair<std::string, std::string>> visits;
  for (const std::string& name : names) {
    const std::string place = Place(draw);
    // The count is drawn once, as the loop starts: one visit, or two to four. Each visit mostly
    // repeats the caller's place but may draw a new one.
    for (int i = draw.Chance(30) ? draw.Between(2, 4) : 1; i > 0; --i) {
      visits.emplace_back(name, draw.Chance(10) ? Place(draw) : place);
    }
  }
  // Each step swaps the last open position with one at or before it: i = 3 picks from 0 to 2.
  // Lists of no or one visit draw nothing.
  for (size_t i = visits.size(); i > 1; --i) {  // shuffled
    std::swap(
        visits[i - 1],
        visits[static_cast<size_t>(draw.Between(0, static_cast<int>(i) - 1))]);
  }
  board.visits = static_cast<int>(visits.size());

  VisitDrawer drawer(draw, today, yesterday, dated);
  std::vector<std::vector<std::string>> logLines(static_cast<size_t>(logCount));
  for (std::vector<std::string>& log : logLines) {
    if (draw.Chance(10)) {  // lines of today before the first separator
      for (int i = draw.Between(1, 3); i > 0; --i) {
        log.push_back(
            drawer.Line(today, ClockTime(draw.Between(0, 1439)), "Hello"));
      }
    }
  }
  for (const auto& [name, place] : visits) {
    drawer.Visit(name, place, SomeLog(draw, logLines));
  }
  for (int i = 0; i < logCount; ++i) {
    const std::string name = DiskName(logDirectory) + baseName +
                             (multi ? std::to_string(i + 1) : "");
    board.logs.push_back(
        {name, LogBytes(draw, logLines[static_cast<size_t>(i)])});
  }
  if (board.state == "missing-log") {
    // Only the file goes; the configuration below still counts it through `logCount`. A board with
    // one log is left with none.
    board.logs.erase(board.logs.begin() +
                     draw.Between(0, static_cast<int>(board.logs.size()) - 1));
  }

  // Logtally.CFG.
  std::vector<std::string>& lines = board.configLines;
  // The order of the lines is the file's format. Nine come before the skip names, a number that
  // Describe subtracts.
  lines.emplace_back(multi ? "YES" : "NO");
  // The count may carry a leading blank. Without numbered logs it can be any digit, whatever the
  // real number of logs.
  lines.push_back(draw.Chance(10)
                      ? " " + std::to_string(logCount)
                      : (multi ? std::to_string(logCount)
                               : std::to_string(draw.Between(0, 9))));
  lines.emplace_back(dated ? "YES" : "NO");
  lines.push_back(baseName);
  lines.push_back(logDirectory);
  lines.push_back(plainConfigured);
  lines.push_back(ansiConfigured);
  lines.push_back(draw.Chance(10) ? "The \x8e"
                                    "rger Exchange"
                                  : "The " + Word(draw) + " Exchange");
  lines.push_back(Word(draw) + " " + Word(draw));
  const int kind = draw.Between(1, 100);
  // Of the 100 values, 30 give no skip names, 40 give 1 to 5, 25 give 6 to 199 and 5 give 200 to
  // 210.
  const int skips = kind <= 30   ? 0
                    : kind <= 70 ? draw.Between(1, 5)
                    : kind <= 95 ? draw.Between(6, 199)
                                 : draw.Between(200, 210);
  for (int i = 0; i < skips; ++i) lines.push_back(SkipName(draw, names));
  if (draw.Chance(10)) {  // names after an empty line are not skip names
    lines.emplace_back();
    // A real caller's name, so that reading on past the empty line would wrongly skip someone
    // found in the logs.
    if (!names.empty()) lines.push_back(names.front());
  }
  board.configLineEnd = draw.OneOf({"\r\n", "\r\n", "\n", "\r"});
  board.configByteOrderMark = draw.Chance(5);
  // Drawn last, so that every other draw of a seed stays as it was.
  const bool otherExists =
      board.existing == Existing::kBoth ||
      board.existing ==
          (board.which == Which::kPlain ? Existing::kAnsi : Existing::kPlain);
  // The link may point at the other bulletin's name only while that file does not exist, or it
  // would not dangle. With kPlain chosen and only the plain bulletin existing, the ANSI name
  // qualifies.
  if (board.state == "dangling-symlink" && board.which != Which::kBoth &&
      !otherExists) {
    board.linkToOther = draw.Chance(50);
  }
  return board;
}

std::string ConfigBytes(const Board& board) {
  std::string bytes = board.configByteOrderMark ? "\xef\xbb\xbf" : "";
  // The last line gets its line end too.
  for (const std::string& line : board.configLines) {
    bytes += line + board.configLineEnd;
  }
  return bytes;
}

// Needs a board from DrawBoard: with fewer than nine configuration lines the unsigned subtraction
// would wrap. Both name tables are indexed by enumerator value and must keep the order of Existing
// and Which.
std::string Describe(const Board& board) {
  static const char* const existing[] = {"neither", "plain only", "ANSI only",
                                         "both"};
  static const char* const which[] = {"plain", "ANSI", "both"};
  return "board " + std::to_string(board.seed) + ": " +
         std::to_string(board.logs.size()) + " log(s), " +
         std::to_string(board.callers) + " callers in " +
         std::to_string(board.visits) + " visits, " +
         std::to_string(board.configLines.size() - 9) +
         " lines after the sysop, bulletins " + board.plainPath + " and " +
         board.ansiPath + ": " + existing[static_cast<int>(board.existing)] +
         " existing, state " + board.state + " (" +
         which[static_cast<int>(board.which)] + ")" +
         (board.linkToOther ? ", the link to the other bulletin's name" : "") +
         (board.byBoardUser ? ", run by the board's user" : "");
}

}  // namespace logtally::boardgen
