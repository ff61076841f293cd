/*
 * Drives a TranscriptConsole through Write, GotoXY and ClearScreen and compares what reaches a
 * FakeConsoleSink with the expected UTF-8 text. A row reaches the sink when it ends, so most tests
 * call Finish before they compare the bytes. WhereY is checked beside the text because the two
 * differ on purpose: the cursor wraps and scrolls, while the transcript rows do not. The last
 * tests cover when bytes are sent and how a sink failure comes back.
 */
#include "platform/console/transcript_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "testing/fake_console_sink.h"

namespace logtally::platform {
namespace {

uint16_t Put(Console& console, std::string_view text) {
  return console.Write(reinterpret_cast<const uint8_t*>(text.data()),
                       text.size());
}

struct TranscriptCase {
  const char* behaviour;
  std::function<void(TranscriptConsole&)> steps;
  // Compared after Finish, so it includes the line end of the last row if that row holds text.
  std::string transcript;
  int whereY;
};

// The first move to row 6 ends the "Processing" row. The later moves stay on the row in progress,
// so they only reset the column and each text overwrites the one before. The texts never get
// shorter (12 has more digits than 9), so nothing of an older one is left behind.
void ProgressLines(TranscriptConsole& console) {
  console.GotoXY(1, 5);
  Put(console, "Processing");
  for (int i = 0; i <= 12; ++i) {
    console.GotoXY(1, 6);
    Put(console, "Line #" + std::to_string(i));
  }
}

TEST(TranscriptConsoleTest, WritesEachRowsFinalText) {
  const TranscriptCase cases[] = {
      {"a progress text rewritten in place comes out once", ProgressLines,
       "Processing\nLine #12\n", 6},
      {"CR LF ends rows",
       [](TranscriptConsole& c) { Put(c, "one\r\ntwo\r\n\r\nfour"); },
       "one\ntwo\n\nfour\n", 4},
      {"carriage return writes over the row, leaving the rest",
       [](TranscriptConsole& c) { Put(c, "abcdef\rXY"); }, "XYcdef\n", 1},
      {"line feed alone keeps the column",
       [](TranscriptConsole& c) { Put(c, "abc\ndef"); }, "abc\n   def\n", 2},
      {"moving to another row writes the row",
       [](TranscriptConsole& c) {
         Put(c, "Header");
         c.GotoXY(1, 3);
         Put(c, "Body");
       },
       "Header\nBody\n", 3},
      {"moving away from an empty row writes nothing",
       [](TranscriptConsole& c) {
         // Neither row holds text when it is left, so no line end is written. The x then lands at
         // offset 4 of row 7, behind four blanks.
         c.GotoXY(1, 3);
         c.GotoXY(5, 7);
         Put(c, "x");
       },
       "    x\n", 7},
      {"a column past the end is reached through blanks",
       [](TranscriptConsole& c) {
         Put(c, "ab");
         c.GotoXY(6, 1);
         Put(c, "c");
       },
       "ab   c\n", 1},
      {"a column within the row only moves the column",
       [](TranscriptConsole& c) {
         // Column 8 is offset 7, so 42 replaces two of the blanks and the last three of the twelve
         // characters stay.
         Put(c, "Total:      ");
         c.GotoXY(8, 1);
         Put(c, "42");
       },
       "Total: 42   \n", 1},
      {"clearing the screen writes the row and starts at the top",
       [](TranscriptConsole& c) {
         c.GotoXY(1, 9);
         Put(c, "abc");
         c.ClearScreen();
         Put(c, "def");
       },
       "abc\ndef\n", 1},
      {"clearing an empty screen writes nothing",
       [](TranscriptConsole& c) {
         c.ClearScreen();
         c.ClearScreen();
       },
       "", 1},
      {"positions outside the screen are ignored",
       [](TranscriptConsole& c) {
         // The screen is 80 x 25, so each of these moves lies one step outside an edge and leaves
         // the cursor at column 3.
         Put(c, "ab");
         c.GotoXY(0, 1);
         c.GotoXY(81, 1);
         c.GotoXY(1, 0);
         c.GotoXY(1, 26);
         Put(c, "c");
       },
       "abc\n", 1},
      {"trailing blanks are kept",
       [](TranscriptConsole& c) { Put(c, "ab  \r\n"); }, "ab  \n", 2},
      {"ESC and byte 0 show as an arrow and a blank",
       [](TranscriptConsole& c) { Put(c, std::string("a\x1b\0b", 4)); },
       "a\u2190 b\n", 1},
      {"box drawing bytes show as their characters",
       [](TranscriptConsole& c) { Put(c, "\xda\xc4\xbf\r\n\xb3 \xb3"); },
       "\u250C\u2500\u2510\n\u2502 \u2502\n", 2},
  };
  for (const TranscriptCase& c : cases) {
    FakeConsoleSink sink;
    TranscriptConsole console(sink);
    c.steps(console);
    EXPECT_EQ(console.WhereY(), c.whereY) << c.behaviour;
    EXPECT_EQ(console.Finish(), 0) << c.behaviour;
    EXPECT_EQ(sink.bytes(), c.transcript) << c.behaviour;
  }
}

// 79 characters fit before the last column and leave the cursor on it; the 80th wraps to row 4.
// The row in progress still began on row 3, so going to row 4 does not end it: the offset is (4 -
// 3) * 80 + 0 = 80, and Z replaces the first y.
TEST(TranscriptConsoleTest, RowsStayUnwrappedWhileWhereYFollowsTheScreen) {
  FakeConsoleSink sink;
  TranscriptConsole console(sink);
  console.GotoXY(1, 3);
  Put(console, std::string(79, 'x'));
  EXPECT_EQ(console.WhereY(), 3);
  Put(console, "x");
  EXPECT_EQ(console.WhereY(), 4);
  Put(console, "yyyyy");
  // Column 1 of row 4 is the 81st character of the row begun on row 3.
  console.GotoXY(1, 4);
  Put(console, "Z");
  console.Finish();
  EXPECT_EQ(sink.bytes(), std::string(80, 'x') + "Zyyyy\n");
}

TEST(TranscriptConsoleTest, ScrollingKeepsWhereYOnTheLastRow) {
  FakeConsoleSink sink;
  TranscriptConsole console(sink);
  std::string expected;
  for (int i = 1; i <= 30; ++i) {
    std::string line = "line " + std::to_string(i);
    Put(console, line + "\r\n");
    EXPECT_EQ(console.WhereY(), std::min(i + 1, 25)) << line;
    expected += line + "\n";
  }
  // The last column of the last row wraps and scrolls too.
  console.GotoXY(80, 25);
  // The row is empty here, so 79 blanks fill it up to the last column. The wrap scrolls the screen
  // and the row's start moves up to 24, but its text stays in the buffer until Finish.
  Put(console, "!");
  EXPECT_EQ(console.WhereY(), 25);
  console.Finish();
  EXPECT_EQ(sink.bytes(), expected + std::string(79, ' ') + "!\n");
}

// On a 4 x 2 screen the wrap after d reaches row 2 and the one after h scrolls. The start row
// drops to 0, so i still lands at offset (2 - 0) * 4 = 8.
TEST(TranscriptConsoleTest, ASmallScreenWrapsAndScrollsAtItsOwnSize) {
  FakeConsoleSink sink;
  TranscriptConsole console(sink, 4, 2);
  Put(console, "abcdefghij");
  EXPECT_EQ(console.WhereY(), 2);
  console.Finish();
  EXPECT_EQ(sink.bytes(), "abcdefghij\n");
}

// The 4500 bytes exceed kRowCapacity, so the first 4096 go out without a line end and Finish adds
// the other 404 with the only one.
TEST(TranscriptConsoleTest, RowsLongerThanTheBufferComeOutWhole) {
  FakeConsoleSink sink;
  TranscriptConsole console(sink);
  std::string row;
  for (int i = 0; i < 1500; ++i) row += "\xc4\xb3\xcd";
  Put(console, row);
  console.Finish();
  std::string expected;
  for (int i = 0; i < 1500; ++i) expected += "\u2500\u2502\u2550";
  EXPECT_EQ(sink.bytes(), expected + "\n");
}

TEST(TranscriptConsoleTest, SendsNothingUntilTheRowEnds) {
  FakeConsoleSink sink;
  TranscriptConsole console(sink);
  Put(console, "first\r\nsecond");
  EXPECT_EQ(console.Flush(), 0);
  EXPECT_EQ(sink.bytes(), "first\n");
  console.Finish();
  EXPECT_EQ(sink.bytes(), "first\nsecond\n");
}

TEST(TranscriptConsoleTest, ASinkFailureIsReturnedAndKept) {
  FakeConsoleSink sink;
  TranscriptConsole console(sink);
  EXPECT_EQ(Put(console, "ok\r\n"), 0);
  sink.FailWith(29);
  EXPECT_EQ(Put(console, "lost\r\n"), 29);
  // This x ends no row, yet the earlier failure is still returned.
  EXPECT_EQ(Put(console, "x"), 29);
  EXPECT_EQ(console.Flush(), 29);
  EXPECT_EQ(console.Finish(), 29);
  EXPECT_EQ(sink.bytes(), "ok\n");
}

// GotoXY returns nothing, so a failure while it writes out the row it leaves can only show in a
// later call.
TEST(TranscriptConsoleTest, AFailureWhileMovingIsReturnedByTheNextWrite) {
  FakeConsoleSink sink;
  TranscriptConsole console(sink);
  Put(console, "row");
  sink.FailWith(5);
  console.GotoXY(1, 2);
  EXPECT_EQ(console.Flush(), 5);
  EXPECT_EQ(Put(console, "x"), 5);
}

}  // namespace
}  // namespace logtally::platform
