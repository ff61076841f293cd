/*
 * Checks the caller list by comparing both finished bulletins, plain and ANSI, byte for byte with
 * strings built here. A test puts callers into the table with AddCaller, runs the writer through
 * WriteAndClose, and only then reads the captured texts. The expected text is put together from
 * small helpers: rows and totals go into PlainFile and AnsiFile, which add header, list heading
 * and footer. A change to one of those shared parts therefore shows up in all the tests at once,
 * while a change to a row or a totals line shows up through its own helper.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_test_fixture.h"

namespace logtally::bulletin_test {
namespace {

constexpr std::string_view kBoardName = "Test Board";
// Colour switches inside the ANSI totals line: a number is preceded by yellow, and the word after
// it by green. The blank between the two comes after the green code.
const std::string kYellow = "\x1b[1;33m";
const std::string kGreen = "\x1b[1;32m";

const std::string kPlainHeading =
    Blanks(10) +
    "Here is a list of names who have called so far today!\r\n\r\n";
// The heading line is followed at once by the top of the box, with no empty line between them as
// in the plain bulletin. The box is 78 columns wide: 76 horizontal characters and two corners.
const std::string kAnsiHeading =
    "\x1b[0;1;32m" + Blanks(11) +
    "Here is a list of names who have called so far today!\r\n"
    "\x1b[0;1;36m\xDA" +
    std::string(76, '\xC4') + "\xBF\r\n";
// Carries no colour code, because the bold cyan of the line above is still in force. That line is
// the last row's right edge or, in a list without rows, the box top.
const std::string kAnsiBoxBottom =
    "\xC0" + std::string(76, '\xC4') + "\xD9\r\n";

// `text` must not be longer than `width`: a negative count would turn into a huge unsigned length
// in Blanks and make std::string throw.
std::string Field(std::string_view text, int width) {
  return std::string(text) + Blanks(width - static_cast<int>(text.size()));
}

// The row's columns: name 25, blank, place 25, blank, calls (field of 2),
// blank, calls word, three blanks, minutes (field of 3), blank, minutes word.
// The number fields are given as they appear.
std::string PlainRow(std::string_view name, std::string_view place,
                     std::string_view calls, std::string_view callsWord,
                     std::string_view minutes, std::string_view minutesWord) {
  // With numbers that fit their fields the row has 25+1+25+1+2+1+5+3+3+1+7 = 74 columns. That
  // holds for singular words too if they are passed with their trailing blank, as in "call " and
  // "minute ". No line end is added, so that the same row can be framed by AnsiRow.
  return Field(name, 25) + " " + Field(place, 25) + " " + std::string(calls) +
         " " + std::string(callsWord) + "   " + std::string(minutes) + " " +
         std::string(minutesWord);
}

std::string AnsiRow(std::string_view colour, const std::string& plainRow) {
  // The row text must come without a line end, since the right edge of the box follows it on the
  // same line. `colour` is just the digits of the code, such as "37", and applies only between the
  // two cyan edges.
  return "\x1b[0;1;36m\xB3 \x1b[1;" + std::string(colour) + "m" + plainRow +
         " \x1b[0;1;36m\xB3\r\n";
}

// `tail` starts with the number of calls and includes the closing mark. The plain line ends in "!
// " when it has an hours part and in "!" when it has none.
std::string PlainTotals(const std::string& tail) {
  return Blanks(5) + "There has been a total of " + tail + "\r\n";
}

// Indented by 6 blanks, one more than the plain line. Here `tail` ends in "! " with or without an
// hours part.
std::string AnsiTotals(const std::string& tail) {
  return "\x1b[0;1;32m" + Blanks(6) + "There has been a total of " + tail +
         "\r\n";
}

// `rows` must bring its own line ends. The "\r\n" after it is the empty line that sets the totals
// apart, and it is there even when `rows` is empty.
std::string PlainFile(const std::string& rows, const std::string& totals) {
  return PlainHeader(kBoardName) + kPlainHeading + rows + "\r\n" + totals +
         PlainFooter();
}

// AnsiRow has already ended each row's line, and the box bottom stands where the plain bulletin
// has its empty line.
std::string AnsiFile(const std::string& rows, const std::string& totals) {
  return AnsiHeader(kBoardName) + kAnsiHeading + rows + kAnsiBoxBottom +
         totals + AnsiFooter();
}

class CallerListTest : public BulletinTest {
 protected:
  void SetUp() override {
    // The base must run first: it calls ResetConfig, which has to come before the board name is
    // set.
    BulletinTest::SetUp();
    ConfigRecord config;
    config.BoardName.Assign(kBoardName);
    SetConfig(config);
  }
};

TEST_F(CallerListTest, OneCallerGivesOneWhiteRowAndTheTotals) {
  AddCaller("Ann Other", "Somewhere", 2, 30);

  WriteAndClose();

  std::string row =
      PlainRow("Ann Other", "Somewhere", " 2", "calls", " 30", "minutes");
  EXPECT_EQ(PlainText(),
            PlainFile(row + "\r\n", PlainTotals("2 calls using 30 minutes!")));
  EXPECT_EQ(AnsiText(),
            AnsiFile(AnsiRow("37", row),
                     AnsiTotals(kYellow + "2" + kGreen + " calls using " +
                                kYellow + "30" + kGreen + " minutes! ")));
}

TEST_F(CallerListTest, WorkedExampleAsThirdRowIsMagenta) {
  AddCaller("Ann Other", "Somewhere", 2, 30);
  AddCaller("Lee Caller", "Elsewhere", 3, 4);
  AddCaller("Pat Sample", "Anytown", 1, 12);

  WriteAndClose();

  std::string first =
      PlainRow("Ann Other", "Somewhere", " 2", "calls", " 30", "minutes");
  std::string second =
      PlainRow("Lee Caller", "Elsewhere", " 3", "calls", "  4", "minutes");
  // Spelled out column by column without PlainRow, so that a mistake in that helper cannot hide in
  // both the expected and the compared row. The one call takes "call " with its blank, which keeps
  // the minutes in their columns.
  std::string pat = "Pat Sample" + Blanks(15) + " " + "Anytown" + Blanks(18) +
                    " " + " 1" + " " + "call " + Blanks(3) + " 12" + " " +
                    "minutes";
  ASSERT_EQ(pat.size(), 74u);
  EXPECT_EQ(PlainText(),
            PlainFile(first + "\r\n" + second + "\r\n" + pat + "\r\n",
                      PlainTotals("6 calls using 46 minutes!")));
  EXPECT_EQ(AnsiText(),
            AnsiFile(AnsiRow("37", first) + AnsiRow("36", second) +
                         "\x1b[0;1;36m\xB3 \x1b[1;35m" + pat +
                         " \x1b[0;1;36m\xB3\r\n",
                     AnsiTotals(kYellow + "6" + kGreen + " calls using " +
                                kYellow + "46" + kGreen + " minutes! ")));
}

// Seven colours run from 37 down to 31, so the eighth row is the first to wrap round to 37. The
// sums are 8 * 2 = 16 calls and 8 * 10 = 80 minutes, which is 1 hour and 20 minutes.
TEST_F(CallerListTest, EightCallersCycleColoursFromWhiteToRedAndBack) {
  const char* const colours[] = {"37", "36", "35", "34",
                                 "33", "32", "31", "37"};
  std::string plainRows;
  std::string ansiRows;
  for (int n = 1; n <= 8; ++n) {
    std::string name = "Caller " + std::to_string(n);
    AddCaller(name, "Town", 2, 10);
    std::string row = PlainRow(name, "Town", " 2", "calls", " 10", "minutes");
    plainRows += row + "\r\n";
    ansiRows += AnsiRow(colours[n - 1], row);
  }

  WriteAndClose();

  EXPECT_EQ(PlainText(),
            PlainFile(plainRows,
                      PlainTotals("16 calls using 1 hour and 20 minutes! ")));
  EXPECT_EQ(
      AnsiText(),
      AnsiFile(ansiRows, AnsiTotals(kYellow + "16" + kGreen + " calls using " +
                                    kYellow + "1" + kGreen + " hour and " +
                                    kYellow + "20" + kGreen + " minutes! ")));
}

TEST_F(CallerListTest, SingleCallAndMinuteUseSingularWords) {
  AddCaller("Solo Caller", "Lonesome", 1, 1);

  WriteAndClose();

  // In the row the singulars keep a trailing blank; in the totals they don't.
  std::string row =
      PlainRow("Solo Caller", "Lonesome", " 1", "call ", "  1", "minute ");
  EXPECT_EQ(PlainText(),
            PlainFile(row + "\r\n", PlainTotals("1 call using 1 minute!")));
  EXPECT_EQ(AnsiText(),
            AnsiFile(AnsiRow("37", row),
                     AnsiTotals(kYellow + "1" + kGreen + " call using " +
                                kYellow + "1" + kGreen + " minute! ")));
}

TEST_F(CallerListTest, WideNumbersPushTheRestOfTheRowRight) {
  AddCaller("Big Talker", "Chatham", 100, 1000);

  WriteAndClose();

  std::string row =
      PlainRow("Big Talker", "Chatham", "100", "calls", "1000", "minutes");
  // Two columns over the usual 74: 100 needs one digit more than its field of 2, and 1000 one more
  // than its field of 3. In the totals, 1000 = 16 * 60 + 40.
  ASSERT_EQ(row.size(), 76u);
  EXPECT_EQ(
      PlainText(),
      PlainFile(row + "\r\n",
                PlainTotals("100 calls using 16 hours and 40 minutes! ")));
  EXPECT_EQ(AnsiText(),
            AnsiFile(AnsiRow("37", row),
                     AnsiTotals(kYellow + "100" + kGreen + " calls using " +
                                kYellow + "16" + kGreen + " hours and " +
                                kYellow + "40" + kGreen + " minutes! ")));
}

TEST_F(CallerListTest, ControlBytesFromCallersAreWrittenAsBlanks) {
  // The explicit lengths matter for the place, whose zero byte would otherwise end the string
  // early. They count every byte, so they must be changed along with the text.
  const std::string name("Evil\x1b[2J\x07\x1f Guy", 14);
  const std::string place("Tab\tTown\0X\x7f\x81", 12);
  AddCaller(name, place, 1, 12);

  WriteAndClose();

  // Byte 129 is a code page 437 letter and stays.
  std::string row = PlainRow("Evil [2J   Guy", "Tab Town X \x81", " 1", "call ",
                             " 12", "minutes");
  EXPECT_EQ(PlainText(),
            PlainFile(row + "\r\n", PlainTotals("1 call using 12 minutes!")));
  EXPECT_EQ(AnsiText(),
            AnsiFile(AnsiRow("37", row),
                     AnsiTotals(kYellow + "1" + kGreen + " call using " +
                                kYellow + "12" + kGreen + " minutes! ")));
  // Blanking happens only on the way into the bulletin; the table still holds the caller's bytes
  // unchanged, filled up to 25.
  EXPECT_EQ(CallerInSlot(1).Name.View(), Field(name, 25));
  EXPECT_EQ(CallerInSlot(1).Place.View(), Field(place, 25));
}

// An empty table still gives a heading, a box and a totals line, with the box bottom directly
// under its top. Zero takes the plural words.
TEST_F(CallerListTest, ListWithoutCallersHasNoRows) {
  ResetCallerTable();  // no log was read

  WriteAndClose();

  EXPECT_EQ(PlainText(),
            PlainFile("", PlainTotals("0 calls using 0 minutes!")));
  EXPECT_EQ(AnsiText(),
            AnsiFile("", AnsiTotals(kYellow + "0" + kGreen + " calls using " +
                                    kYellow + "0" + kGreen + " minutes! ")));
}

// Totals over one or two callers. Each caller's row shows its number fields
// and words as given.
struct TotalsCaller {
  int32_t calls;
  int32_t minutes;
  const char* callsField;
  const char* callsWord;
  const char* minutesField;
};

struct TotalsCase {
  const char* label;
  std::vector<TotalsCaller> callers;
  std::string plainTail;
  std::string ansiTail;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TotalsCase& c, std::ostream* os) { *os << c.label; }

// Builds on CallerListTest to have the same board name in the expected header.
class CallerListTotalsTest : public CallerListTest,
                             public ::testing::WithParamInterface<TotalsCase> {
};

TEST_P(CallerListTotalsTest, TotalsLineShowsCallsHoursAndMinutes) {
  std::string plainRows;
  std::string ansiRows;
  // One entry per row, so a case may have at most two callers; a third would read past the end.
  const char* const colours[] = {"37", "36"};
  int n = 0;
  for (const TotalsCaller& caller : GetParam().callers) {
    std::string name = "Caller " + std::to_string(n + 1);
    AddCaller(name, "Town", caller.calls, caller.minutes);
    // The minutes word is fixed to the plural, so no caller in a case may have exactly 1 minute.
    // The singular can still be tested in the totals, as 61 minutes do with "1 minute".
    std::string row =
        PlainRow(name, "Town", caller.callsField, caller.callsWord,
                 caller.minutesField, "minutes");
    plainRows += row + "\r\n";
    ansiRows += AnsiRow(colours[n++], row);
  }

  WriteAndClose();

  EXPECT_EQ(PlainText(),
            PlainFile(plainRows, PlainTotals(GetParam().plainTail)));
  EXPECT_EQ(AnsiText(), AnsiFile(ansiRows, AnsiTotals(GetParam().ansiTail)));
}

// Must stay below kYellow and kGreen: strings at namespace scope are initialised in the order they
// are defined in the file, and these copy the finished values.
const std::string Y = kYellow;
const std::string G = kGreen;

// The cases go round the hour limit (59, 60, 61 minutes), then on to sums over two callers and to
// extreme values. The labels become test names, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    , CallerListTotalsTest,
    ::testing::Values(
        TotalsCase{
            "FiftyNineMinutesHaveNoHours",
            {{1, 12, " 1", "call ", " 12"}, {3, 47, " 3", "calls", " 47"}},
            "4 calls using 59 minutes!",
            Y + "4" + G + " calls using " + Y + "59" + G + " minutes! "},
        TotalsCase{"SixtyMinutesAreOneHourAndNoMinutes",
                   {{2, 60, " 2", "calls", " 60"}},
                   "2 calls using 1 hour and 0 minutes! ",
                   Y + "2" + G + " calls using " + Y + "1" + G + " hour and " +
                       Y + "0" + G + " minutes! "},
        TotalsCase{"SixtyOneMinutesAreOneHourAndOneMinute",
                   {{1, 61, " 1", "call ", " 61"}},
                   "1 call using 1 hour and 1 minute! ",
                   Y + "1" + G + " call using " + Y + "1" + G + " hour and " +
                       Y + "1" + G + " minute! "},
        TotalsCase{
            "HundredTwentyFiveMinutesAreTwoHoursAndFive",
            {{2, 100, " 2", "calls", "100"}, {1, 25, " 1", "call ", " 25"}},
            "3 calls using 2 hours and 5 minutes! ",
            Y + "3" + G + " calls using " + Y + "2" + G + " hours and " + Y +
                "5" + G + " minutes! "},
        // 40000 does not fit in 16 bits; the sum is shown as it is.
        TotalsCase{"BusyDayBeyondSixteenBits",
                   {{1, 20000, " 1", "call ", "20000"},
                    {1, 20000, " 1", "call ", "20000"}},
                   "2 calls using 666 hours and 40 minutes! ",
                   Y + "2" + G + " calls using " + Y + "666" + G +
                       " hours and " + Y + "40" + G + " minutes! "},
        // A total below one hour has no hours part, even when negative.
        TotalsCase{"NegativeTotalHasNoHours",
                   {{1, -61, " 1", "call ", "-61"}},
                   "1 call using -61 minutes!",
                   Y + "1" + G + " call using " + Y + "-61" + G + " minutes! "},
        // 2147483647 = 35791394 * 60 + 7.
        TotalsCase{"SumStopsAtLargest32BitValue",
                   {{1, 2147483647, " 1", "call ", "2147483647"},
                    {1, 5, " 1", "call ", "  5"}},
                   "2 calls using 35791394 hours and 7 minutes! ",
                   Y + "2" + G + " calls using " + Y + "35791394" + G +
                       " hours and " + Y + "7" + G + " minutes! "}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

}  // namespace
}  // namespace logtally::bulletin_test
