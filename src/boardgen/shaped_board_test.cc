// Shaped boards: the lines and line ends they write, the marks of their
// dated and undated lines, the calls their records make under the record
// rules (by the reference tally), and one board for one seed.
#include "boardgen/shaped_board.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "boardgen/reference_tally.h"
#include "boardgen/scratch_directory_test_support.h"

namespace logtally::boardgen {
namespace {

// Both dates are eight characters long, which puts the " (" of a dated line at index 8, where the
// mark test expects it.
const std::string kToday = "01-04-27";
const std::string kYesterday = "01-03-27";

std::string LayOut(const ScratchDirectory& board, const std::string& shape,
                   int64_t lines, int callers = 8) {
  // The tests take an empty result as a board laid out and any other text as a refusal.
  return LayOutShapedBoard(
      {shape, lines, callers, board.path(), kToday, kYesterday});
}

// The logs' names as the file `logs` lists them, without the board's path.
std::vector<std::string> Logs(const ScratchDirectory& board) {
  std::vector<std::string> logs;
  std::istringstream list(board.Read("logs"));
  for (std::string path; std::getline(list, path);) {
    EXPECT_EQ(path.rfind(board.path() + "/", 0), 0u) << path;
    logs.push_back(path.substr(board.path().size() + 1));
  }
  return logs;
}

// A log's lines up to its end mark, and how many ended in each form.
struct LogLines {
  std::vector<std::string> lines;
  int crlf = 0, lf = 0, cr = 0;
};

// Text after the last line end is not counted as a line: "a\r\nb\rc" gives the lines "a" and "b",
// one crlf and one cr, and drops "c".
LogLines Split(const std::string& bytes) {
  LogLines log;
  std::string line;
  for (size_t i = 0; i < bytes.size() && bytes[i] != '\x1a'; ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') {
      line += bytes[i];
      continue;
    }
    const bool pair =
        bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
    // The conditional yields one of the three counters itself, not a copy of its value, so the
    // increment lands in `log`.
    ++(pair ? log.crlf : bytes[i] == '\n' ? log.lf : log.cr);
    // Steps over the LF of a pair, which would otherwise be counted again as a lone LF ending an
    // empty line.
    i += pair ? 1 : 0;
    log.lines.push_back(line);
    line.clear();
  }
  return log;
}

LogLines AllLines(const ScratchDirectory& board) {
  LogLines all;
  for (const std::string& name : Logs(board)) {
    const std::string bytes = board.Read(name);
    // A log must not begin with the UTF-8 byte order mark, whose three bytes would stand before
    // the first line's text.
    EXPECT_NE(bytes.substr(0, 3), "\xef\xbb\xbf") << name;
    const LogLines log = Split(bytes);
    all.lines.insert(all.lines.end(), log.lines.begin(), log.lines.end());
    all.crlf += log.crlf;
    all.lf += log.lf;
    all.cr += log.cr;
  }
  return all;
}

TEST(ShapedBoardTest, WritesTheLinesAskedWithTheLineEndsAsked) {
  struct Case {
    std::string shape;
    bool crlf, lf, cr;
    size_t logs;
  };
  const std::vector<Case> cases = {
      {"short", true, false, false, 1},
      {"long", true, false, false, 1},
      {"seed=4", true, false, false, 1},
      {"ends=lf,length=0-300,activity=0-0", false, true, false, 1},
      {"ends=cr,odd=100", false, false, true, 1},
      {"ends=mixed,endmark=1,logs=3,dated=NO", true, true, true, 3},
      {"ends=mixed,odd=50,logs=7,accented=1", true, true, true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    ScratchDirectory board;
    ASSERT_EQ(LayOut(board, c.shape, 3000), "");
    EXPECT_EQ(Logs(board).size(), c.logs);
    const LogLines log = AllLines(board);
    EXPECT_EQ(board.Read("lines"), std::to_string(log.lines.size()) + "\n");
    EXPECT_GE(log.lines.size(), 3000u);
    EXPECT_LE(log.lines.size(), 3009u);  // the last record ended
    // Comparing for equality also fails a board that holds a line end its shape did not ask for:
    // in the lf case a single CR LF is enough.
    EXPECT_EQ(log.crlf > 0, c.crlf);
    EXPECT_EQ(log.lf > 0, c.lf);
    EXPECT_EQ(log.cr > 0, c.cr);
  }
}

TEST(ShapedBoardTest, MarksTodaysAndOtherDaysLines) {
  // Every line with a parenthesis is a logon or a leaving line: dated, it
  // begins with its date; undated, today's carry the node in columns 1 to
  // 8 and " (" in column 9, other days' an earlier " (".
  for (const bool dated : {true, false}) {
    SCOPED_TRACE(dated ? "dated" : "undated");
    ScratchDirectory board;
    ASSERT_EQ(
        LayOut(board,
               std::string("otherdays=40,dated=") + (dated ? "YES" : "NO"),
               2000),
        "");
    int today = 0, other = 0;
    for (const std::string& line : AllLines(board).lines) {
      if (line.find('(') == std::string::npos) continue;
      // Only the first " (" counts, since a logon line has another one after the caller's name.
      const size_t mark = line.find(" (");
      if (dated) {
        const std::string day = line.substr(0, 8);
        EXPECT_TRUE(day == kToday || day == kYesterday) << line;
        EXPECT_EQ(mark, 8u) << line;
        ++(day == kToday ? today : other);
      } else {
        const bool ofToday = line.rfind("Node", 0) == 0;
        EXPECT_EQ(mark, ofToday ? 8u : 1u) << line;
        ++(ofToday ? today : other);
      }
    }
    // These floors keep the test from passing on a board where the loop met few such lines, or
    // days of one sort only.
    EXPECT_GT(today, 300);
    EXPECT_GT(other, 200);
  }
}

TEST(ShapedBoardTest, EachDrawnRecordOfTodayIsOneCall) {
  // Under the record rules each record but the last of a log is a call,
  // unless it is another day's or its caller a skip name.
  struct Case {
    std::string shape;
    bool calls;
  };
  // The cases without calls lose them in two ways: every record falls on another day, or the skip
  // names cover all callers, as with callers=3,skip=3.
  const std::vector<Case> cases = {
      {"skip=0", true},
      {"skip=0,ends=mixed,endmark=1,length=0-300", true},
      {"skip=0,dated=NO,ends=cr,activity=0-0", true},
      {"skip=0,logs=4,accented=1,callers=150", true},
      {"otherdays=100,skip=0", false},
      {"otherdays=100,dated=NO,skip=0", false},
      {"accented=1,callers=3,skip=3", false},
      {"callers=150,skip=150", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    ScratchDirectory board;
    ASSERT_EQ(LayOut(board, c.shape, 2000), "");
    int records = 0;
    for (const std::string& line : AllLines(board).lines) {
      // Searching backwards from 0 can match only at the start of the line, so this adds 1 for a
      // line that begins with the separator, whatever follows it.
      records += line.rfind("**********", 0) == 0;
    }
    std::string why;
    const std::optional<Tally> tally = TallyBoard(board.path(), kToday, &why);
    ASSERT_TRUE(tally) << why;
    const int logs = static_cast<int>(Logs(board).size());
    // One separator a log is taken off for its last record, which is no call: 200 separators in 4
    // logs make 196 calls.
    EXPECT_EQ(tally->calls, c.calls ? records - logs : 0);
  }
}

// The skip names are limited to 199 and to the number of callers, whichever is less: 250 asked of
// 400 callers gives 199, and 9 asked of 5 gives 5.
TEST(ShapedBoardTest, NamesTheFirstCallersAsSkipNames) {
  struct Case {
    std::string shape;
    size_t skipNames;
  };
  const std::vector<Case> cases = {{"callers=400,skip=199", 199},
                                   {"callers=400,skip=250", 199},
                                   {"callers=5,skip=9", 5},
                                   {"skip=0", 0},
                                   {"short", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    ScratchDirectory board;
    ASSERT_EQ(LayOut(board, c.shape, 100), "");
    const std::string config = board.Read("Logtally.CFG");
    size_t lines = 0;
    // The step of 2 moves past the CR LF just found; without it the search would find the same
    // pair again and not end.
    for (size_t at = 0; (at = config.find("\r\n", at)) != std::string::npos;
         at += 2) {
      ++lines;
    }
    // Nine lines are there whatever the shape, so 199 skip names make 208 lines.
    EXPECT_EQ(lines, 9 + c.skipNames);
  }
}

TEST(ShapedBoardTest, RepeatsTheSampleBoardsLogsLineByLine) {
  ScratchDirectory board;
  std::filesystem::create_directories(board.path() + "/sample/logs");
  board.Write("sample/logs/CALLER1", "a1\r\na2\r\n");
  board.Write("sample/logs/CALLER2", "b1\r\n");
  board.Write("sample/logs/CALLER3", "c1\r\nc2\r\n");
  ASSERT_EQ(LayOut(board, "sample", 7), "");
  // The five sample lines fill one round in the order of the logs' names, and the second round
  // stops after two, as 7 lines were asked.
  EXPECT_EQ(board.Read("CALLER"), "a1\r\na2\r\nb1\r\nc1\r\nc2\r\na1\r\na2\r\n");
  EXPECT_EQ(board.Read("lines"), "7\n");
}

TEST(ShapedBoardTest, OneSeedDrawsOneBoard) {
  const std::string shape = "odd=50,ends=mixed,dated=NO,logs=3,endmark=1";
  ScratchDirectory first, again, other;
  ASSERT_EQ(LayOut(first, shape + ",seed=9", 3000), "");
  ASSERT_EQ(LayOut(again, shape + ",seed=9", 3000), "");
  ASSERT_EQ(LayOut(other, shape + ",seed=10", 3000), "");
  for (const char* name : {"Logtally.CFG", "CALLER1", "CALLER3"}) {
    EXPECT_EQ(first.Read(name), again.Read(name)) << name;
  }
  // Shows that the seed has an effect, since a generator that ignored it would also pass the
  // comparisons above.
  EXPECT_NE(first.Read("CALLER1"), other.Read("CALLER1"));
}

TEST(ShapedBoardTest, RefusesWhatItDoesNotKnow) {
  // Among the refused shapes are an unknown key, a range that runs backwards, a switch in lower
  // case, numbers out of range and a comma with nothing after it.
  for (const char* shape :
       {"colour=1", "length=9-3", "ends=crcr", "dated=yes", "odd=101", "logs=0",
        "callers=x", "seed=1,", "plain"}) {
    ScratchDirectory board;
    EXPECT_NE(LayOut(board, shape, 10), "") << shape;
  }
}

}  // namespace
}  // namespace logtally::boardgen
