// The reference tally over small boards whose counts follow from the
// README's record rules, the plain bulletin's reader, and the generator's
// promise that a seed gives one board.
#include "boardgen/reference_tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boardgen/board.h"
#include "boardgen/scratch_directory_test_support.h"

namespace logtally::boardgen {
namespace {

// The logs and TallyBoard are given this same fixed day, so that what counts as today never hangs
// on the clock.
const std::string kToday = "12-27-26";

// The nine fixed lines name one log, CALLER, with dated lines; skip names follow from the tenth
// line on, so a line added or dropped before them would shift their place.
std::string Config(const std::vector<std::string>& skipNames) {
  std::string text =
      "NO\r\n1\r\nYES\r\nCALLER\r\n\r\nB.TXT\r\nB.ANS\r\nBoard\r\nSysop\r\n";
  for (const std::string& name : skipNames) text += name + "\r\n";
  return text;
}

// The date, a blank, the time in its parentheses and another blank fill 17 columns, so `rest`
// begins in column 18.
std::string Line(const std::string& time, const std::string& rest) {
  return kToday + " (" + time + ") " + rest + "\r\n";
}

// A visit opens with a separator but does not close with one. The next visit's separator ends it,
// and the last visit of a log needs one more after it to be counted.
std::string Visit(const std::string& name, const std::string& from,
                  const std::string& to) {
  return "**********\r\n" + Line(from, name + " (A) Anytown") +
         Line(to, "Logoff");
}

// Pads to the 25 columns of the bulletin. The name must have at most 25 characters, for the
// unsigned subtraction would wrap on a longer one.
std::string Name(const std::string& name) {
  return name + std::string(25 - name.size(), ' ');
}

struct TallyCase {
  const char* what;
  std::vector<std::string> skipNames;
  std::string log;
  std::vector<TalliedCaller> expected;
};

TEST(ReferenceTallyTest, CountsTheCallsThatTheRecordRulesCount) {
  const std::string end = "**********\r\n";
  // The minutes are the difference plus one: 14:05 to 14:31 is 26 + 1 = 27. From 14:31 to 14:05 a
  // day is added: 845 + 1440 - 871 + 1 = 1415. With 99:99 taken as 0, 00:10 gives 10 + 1 = 11. The
  // lines in pairs give 27 + 10 = 37 over two calls, and the odd line left over adds nothing.
  const std::vector<TallyCase> cases = {
      {"both minutes count",
       {},
       Visit("Pat Sample", "14:05", "14:31") + end,
       {{Name("Pat Sample "), 1, 27}}},
      {"an earlier second time is on the next day",
       {},
       Visit("Pat Sample", "14:31", "14:05") +
           Visit("Lee Other", "14:50", "13:10") + end,
       {{Name("Pat Sample "), 1, 1415}, {Name("Lee Other "), 1, 1341}}},
      {"a time out of range counts as 0",
       {},
       Visit("Pat Sample", "99:99", "00:10") + end,
       {{Name("Pat Sample "), 1, 11}}},
      {"the last record of a log is not counted",
       {},
       Visit("Pat Sample", "14:05", "14:31") +
           Visit("Lee Other", "10:00", "10:01"),
       {{Name("Pat Sample "), 1, 27}}},
      {"a record with one line of today is not counted",
       {},
       "**********\r\n" + Line("09:00", "Cut Short (A) X") +
           Visit("Pat Sample", "14:05", "14:31") + end,
       {{Name("Pat Sample "), 1, 27}}},
      {"lines before the first separator are not counted",
       {},
       Line("08:00", "Early Bird (A) X") + Line("08:10", "Logoff") +
           Visit("Pat Sample", "14:05", "14:31") + end,
       {{Name("Pat Sample "), 1, 27}}},
      {"more lines of today after a record are read in pairs",
       {},
       Visit("Pat Sample", "14:05", "14:31") +
           Line("15:00", "Pat Sample (A) Anytown") + Line("15:09", "Logoff") +
           Line("16:00", "Dropped (A) X") + end,
       {{Name("Pat Sample "), 2, 37}}},
      {"lines of other days are passed over",
       {},
       "**********\r\n" + Line("14:05", "Pat Sample (A) Anytown") +
           "12-26-26 (14:10) yesterday\r\n" + Line("14:31", "Logoff") + end,
       {{Name("Pat Sample "), 1, 27}}},
      {"a skip name is left out, in other letters it is not",
       {"Pat Sample"},
       Visit("Pat Sample", "14:05", "14:31") +
           Visit("PAT SAMPLE", "14:05", "14:06") + end,
       {{Name("PAT SAMPLE "), 1, 2}}},
      {"a tag in column 18 moves the name to column 22",
       {},
       Visit("(S) Pat Sample", "14:05", "14:31") + end,
       {{Name("Pat Sample "), 1, 27}}},
      {"control bytes of a name are shown as blanks",
       {},
       Visit("Pat\tSample", "14:05", "14:31") + end,
       {{Name("Pat Sample "), 1, 27}}},
      {"an empty first log means no log is read", {}, "", {}},
  };
  for (const TallyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a directory of its own, so that no log or configuration of the case before is
    // left to be read.
    ScratchDirectory board;
    board.Write("Logtally.CFG", Config(c.skipNames));
    board.Write("CALLER", c.log);
    std::string why;
    const std::optional<Tally> tally = TallyBoard(board.path(), kToday, &why);
    // The case of the empty log must pass here too: it expects a tally without callers, not a
    // missing tally.
    ASSERT_TRUE(tally) << why;
    EXPECT_EQ(tally->callers, c.expected);
  }
}

TEST(ReferenceTallyTest, ListsTheFirstTwoHundredCallers) {
  ScratchDirectory board;
  board.Write("Logtally.CFG", Config({}));
  std::string log;
  // Caller 200 is the 201st, one more than the list holds. The separator written after the loop
  // ends that record, so it is the limit that leaves it out and not an unfinished record.
  for (int i = 0; i < 201; ++i) {
    log += Visit("Caller " + std::to_string(i), "10:00", "10:00");
  }
  board.Write("CALLER", log + "**********\r\n");
  std::string why;
  const std::optional<Tally> tally = TallyBoard(board.path(), kToday, &why);
  ASSERT_TRUE(tally) << why;
  EXPECT_EQ(tally->callers.size(), 200u);
  EXPECT_EQ(tally->calls, 200);
  // A call from 10:00 to 10:00 counts one minute, so the totals show that the caller beyond the
  // limit adds neither a call nor a minute.
  EXPECT_EQ(tally->minutes, 200);
}

TEST(ReferenceTallyTest, ReadsThePlainBulletinsListAndTotals) {
  // The list's rows and the closing totals are read from different lines, and the numbers agree: 1
  // + 3 calls make 4, and 12 + 107 minutes make 119, which is 1 hour and 59 minutes.
  const std::string bulletin =
      "header\r\n\r\n"
      "          Here is a list of names who have called so far today!\r\n"
      "\r\n" +
      Name("Pat Sample") + " " + Name("Anytown") +
      "  1 call     12 minutes\r\n" + Name("Lee Other") + " " +
      Name("Elsewhere") + "  3 calls   107 minutes\r\n" +
      "\r\n"
      "     There has been a total of 4 calls using 1 hour and 59 minutes! \r\n"
      "footer\r\n";
  std::string why;
  const std::optional<Tally> tally = ReadPlainBulletin(bulletin, &why);
  ASSERT_TRUE(tally) << why;
  const std::vector<TalliedCaller> expected = {{Name("Pat Sample"), 1, 12},
                                               {Name("Lee Other"), 3, 107}};
  EXPECT_EQ(tally->callers, expected);
  EXPECT_EQ(tally->calls, 4);
  EXPECT_EQ(tally->minutes, 119);
  // Bytes without the list must give no tally at all, rather than an empty one that could agree
  // with a board nobody called.
  EXPECT_FALSE(ReadPlainBulletin("no list here\r\n", &why));
}

TEST(BoardGeneratorTest, OneSeedDrawsOneBoard) {
  for (uint64_t seed : {1u, 2u, 77u}) {
    const Board first = DrawBoard(seed, kToday, "12-26-26");
    const Board again = DrawBoard(seed, kToday, "12-26-26");
    EXPECT_EQ(ConfigBytes(first), ConfigBytes(again));
    // The loop takes its bound from the first board and indexes both, so a difference in size has
    // to stop the test here.
    ASSERT_EQ(first.logs.size(), again.logs.size());
    for (size_t i = 0; i < first.logs.size(); ++i) {
      EXPECT_EQ(first.logs[i].bytes, again.logs[i].bytes);
    }
    EXPECT_EQ(Describe(first), Describe(again));
  }
  // Without this check a generator that ignored its seed would pass the loop above.
  EXPECT_NE(ConfigBytes(DrawBoard(1, kToday, "12-26-26")),
            ConfigBytes(DrawBoard(2, kToday, "12-26-26")));
}

}  // namespace
}  // namespace logtally::boardgen
