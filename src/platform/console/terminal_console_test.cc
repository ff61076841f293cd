/*
 * Runs the terminal console with a sink that collects its bytes and a clock that moves only when a
 * test changes `now`. The collected bytes are replayed into a fake terminal, whose rows and cursor
 * are compared with the expected screen; other checks look at how many bytes were sent, or which.
 * After the first refresh, changes stay pending until 50 ms are added to the clock or Flush is
 * called.
 */
#include "platform/console/terminal_console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "testing/fake_console_sink.h"
#include "testing/fake_terminal.h"

namespace logtally::platform {
namespace {

uint64_t now = 0;
uint64_t FakeNow() { return now; }

uint16_t Put(Console& console, std::string_view text) {
  return console.Write(reinterpret_cast<const uint8_t*>(text.data()),
                       text.size());
}

class TerminalConsoleTest : public ::testing::Test {
 protected:
  // `now` outlives a single test, so it is set back before each one.
  void SetUp() override { now = 1000; }

  // The terminal after everything sent so far.
  FakeTerminal Shown(int width, int height) const {
    // Replays from the first byte into a new terminal, so a call does not depend on the ones
    // before it.
    FakeTerminal terminal(width, height);
    terminal.Feed(sink.bytes());
    return terminal;
  }

  FakeConsoleSink sink;
};

TEST_F(TerminalConsoleTest, ShowsTextAndLineEnds) {
  TerminalConsole console(sink, 20, 5, FakeNow);
  console.ClearScreen();
  Put(console, "Hello\r\nWorld\r\n  indented");
  EXPECT_EQ(console.Flush(), 0);
  FakeTerminal terminal = Shown(20, 5);
  EXPECT_EQ(terminal.problems(), "");
  EXPECT_EQ(terminal.Row(1), "Hello");
  EXPECT_EQ(terminal.Row(2), "World");
  EXPECT_EQ(terminal.Row(3), "  indented");
  EXPECT_EQ(terminal.Row(4), "");
  // Two spaces and eight letters fill columns 1 to 10.
  EXPECT_EQ(terminal.column(), 11);
  EXPECT_EQ(terminal.row(), 3);
}

TEST_F(TerminalConsoleTest, EveryByteArrivesAsItsCharacter) {
  // The 16 rows of glyphs get a spare row below them: on a 16-row screen, byte 255 would land in
  // the last cell, which scrolls the screen and is never painted.
  TerminalConsole console(sink, 16, 17, FakeNow);
  for (int byte = 0; byte < 256; ++byte) {
    // LF and CR would move the cursor instead of filling a cell, so columns 11 and 14 of row 1
    // stay blank.
    if (byte == 10 || byte == 13) continue;
    console.GotoXY(byte % 16 + 1, byte / 16 + 1);
    uint8_t cell = static_cast<uint8_t>(byte);
    console.Write(&cell, 1);
  }
  console.Flush();
  FakeTerminal terminal = Shown(16, 17);
  EXPECT_EQ(terminal.problems(), "");
  EXPECT_EQ(terminal.Row(1), " ☺☻♥♦♣♠•◘○ ♂♀ ♫☼");
  EXPECT_EQ(terminal.Row(2), "►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
  EXPECT_EQ(terminal.Row(3), " !\"#$%&'()*+,-./");
  EXPECT_EQ(terminal.Row(8), "pqrstuvwxyz{|}~⌂");
  EXPECT_EQ(terminal.Row(13), "└┴┬├─┼╞╟╚╔╩╦╠═╬╧");
  EXPECT_EQ(terminal.Row(16), "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0");
}

TEST_F(TerminalConsoleTest, AMillionProgressRewritesCostAFewKilobytes) {
  TerminalConsole console(sink, 80, 25, FakeNow);
  console.ClearScreen();
  Put(console, "Reading the caller log\r\n");
  char text[32];
  for (int i = 0; i < 1000000; ++i) {
    // A hundred rewrites per millisecond make 10,000 ms in all, so about 200 refreshes at 50 ms
    // apart; the limit below would be far exceeded if each rewrite were sent.
    if (i % 100 == 0) ++now;
    int length = std::snprintf(text, sizeof text, "Line #%d", i);
    console.GotoXY(1, 2);
    console.Write(reinterpret_cast<const uint8_t*>(text),
                  static_cast<size_t>(length));
  }
  console.Flush();
  EXPECT_LT(sink.bytes().size(), 64u * 1024u);
  FakeTerminal terminal = Shown(80, 25);
  EXPECT_EQ(terminal.problems(), "");
  EXPECT_EQ(terminal.Row(1), "Reading the caller log");
  EXPECT_EQ(terminal.Row(2), "Line #999999");
  EXPECT_EQ(terminal.column(), 13);
  EXPECT_EQ(terminal.row(), 2);
}

TEST_F(TerminalConsoleTest, SendsAtMostOnceIn50MsAndOnEveryFlush) {
  TerminalConsole console(sink, 20, 5, FakeNow);
  Put(console, "a");
  size_t sent = sink.bytes().size();
  EXPECT_GT(sent, 0u) << "the first change is shown at once";

  now += 10;
  Put(console, "b");
  // 10 + 39 = 49 ms since the first refresh, so the move and the 'c' are still held back.
  now += 39;
  console.GotoXY(1, 2);
  Put(console, "c");
  EXPECT_EQ(sink.bytes().size(), sent) << "within 50 ms of the last refresh";

  console.Flush();
  EXPECT_GT(sink.bytes().size(), sent);
  sent = sink.bytes().size();
  FakeTerminal terminal = Shown(20, 5);
  EXPECT_EQ(terminal.Row(1), "ab");
  EXPECT_EQ(terminal.Row(2), "c");

  now += 49;
  Put(console, "d");
  EXPECT_EQ(sink.bytes().size(), sent) << "49 ms after the flush";
  // Exactly 50 ms is enough for a refresh, and the pending 'd' goes out together with 'e'.
  now += 1;
  Put(console, "e");
  EXPECT_GT(sink.bytes().size(), sent) << "50 ms after the flush";
  EXPECT_EQ(Shown(20, 5).Row(2), "cde");
}

TEST_F(TerminalConsoleTest, FlushWithoutChangesSendsNothing) {
  TerminalConsole console(sink, 20, 5, FakeNow);
  Put(console, "text");
  console.Flush();
  size_t sent = sink.bytes().size();
  now += 1000;
  console.Flush();
  // Column 81 is off this 20-column screen, so the move is dropped before it marks a change.
  console.GotoXY(81, 1);
  console.Flush();
  EXPECT_EQ(sink.bytes().size(), sent);
}

TEST_F(TerminalConsoleTest, ScrollsLikeTheScreen) {
  struct ScrollCase {
    const char* behaviour;
    int lines;
    bool flushEachLine;
    const char* rows[4];
  };
  // In the last case 11 lines scroll the screen 8 times, but the count stops at the height of 4,
  // so the refresh repaints the rows instead of sending line feeds.
  const ScrollCase cases[] = {
      {"no scroll", 3, false, {"1", "2", "3", ""}},
      {"scrolls within one refresh", 6, false, {"4", "5", "6", ""}},
      {"scrolls over many refreshes", 6, true, {"4", "5", "6", ""}},
      {"scrolls past a whole screen", 11, false, {"9", "10", "11", ""}},
  };
  for (const ScrollCase& c : cases) {
    FakeConsoleSink output;
    TerminalConsole console(output, 10, 4, FakeNow);
    for (int line = 1; line <= c.lines; ++line) {
      // The line end leaves the cursor on an empty row below the number: 6 lines on 4 rows scroll
      // 3 times and leave 4, 5, 6 and a blank.
      Put(console, std::to_string(line) + "\r\n");
      if (c.flushEachLine) console.Flush();
    }
    console.Flush();
    EXPECT_EQ(console.WhereY(), std::min(c.lines + 1, 4)) << c.behaviour;
    FakeTerminal terminal(10, 4);
    terminal.Feed(output.bytes());
    EXPECT_EQ(terminal.problems(), "") << c.behaviour;
    for (int row = 1; row <= 4; ++row) {
      EXPECT_EQ(terminal.Row(row), c.rows[row - 1]) << c.behaviour;
    }
  }
}

TEST_F(TerminalConsoleTest, NeverWritesTheLastCellOfTheLastRow) {
  TerminalConsole console(sink, 10, 3, FakeNow);
  console.GotoXY(1, 3);
  // Nine letters stop short of the last cell, leaving the cursor on it in column 10.
  Put(console, "abcdefghi");
  console.Flush();
  EXPECT_EQ(Shown(10, 3).Row(3), "abcdefghi");
  EXPECT_EQ(Shown(10, 3).column(), 10);

  // The tenth letter fills the last cell and wraps at once, so the full line has already scrolled
  // up to row 2 when the refresh paints it.
  Put(console, "j");
  EXPECT_EQ(console.WhereY(), 3);
  console.Flush();
  FakeTerminal terminal = Shown(10, 3);
  EXPECT_EQ(terminal.problems(), "");
  EXPECT_EQ(terminal.Row(2), "abcdefghij");
  EXPECT_EQ(terminal.Row(3), "");
  EXPECT_EQ(terminal.column(), 1);
  EXPECT_EQ(terminal.row(), 3);
}

TEST_F(TerminalConsoleTest, ARefreshSendsOnlyTheRowsThatChanged) {
  TerminalConsole console(sink, 20, 5, FakeNow);
  Put(console, "alpha\r\nbravo\r\ncharlie\r\ndelta");
  console.Flush();
  size_t before = sink.bytes().size();

  console.GotoXY(1, 3);
  Put(console, "CHAR");
  console.GotoXY(2, 2);
  // Blanks out "ravo"; as the rest of the row is then blank, an erase to the end of the line is
  // sent instead of spaces.
  Put(console, "    ");
  console.Flush();
  std::string update = sink.bytes().substr(before);
  EXPECT_EQ(update.find("alpha"), std::string::npos);
  EXPECT_EQ(update.find("delta"), std::string::npos);
  // The tail of "charlie" is unchanged, and painting a row leaves out the equal cells at both
  // ends.
  EXPECT_EQ(update.find("lie"), std::string::npos);

  FakeTerminal terminal = Shown(20, 5);
  EXPECT_EQ(terminal.problems(), "");
  EXPECT_EQ(terminal.Row(1), "alpha");
  EXPECT_EQ(terminal.Row(2), "b");
  EXPECT_EQ(terminal.Row(3), "CHARlie");
  EXPECT_EQ(terminal.Row(4), "delta");
  EXPECT_EQ(terminal.column(), 6);
  EXPECT_EQ(terminal.row(), 2);
}

TEST_F(TerminalConsoleTest, ClearingBlanksTheTerminal) {
  TerminalConsole console(sink, 20, 5, FakeNow);
  Put(console, "old\r\nrows");
  console.Flush();
  // The clock stands still, so the clear and the new text go out in one refresh, the clear
  // sequence first.
  console.ClearScreen();
  Put(console, "new");
  console.Flush();
  FakeTerminal terminal = Shown(20, 5);
  EXPECT_EQ(terminal.Row(1), "new");
  EXPECT_EQ(terminal.Row(2), "");
  EXPECT_EQ(console.WhereY(), 1);
}

TEST_F(TerminalConsoleTest, WhereYFollowsWrappingAndIgnoresMovesOffScreen) {
  TerminalConsole console(sink, 10, 3, FakeNow);
  // Ten digits fill row 1 and wrap, which puts "ab" on row 2.
  Put(console, "0123456789ab");
  EXPECT_EQ(console.WhereY(), 2);
  console.GotoXY(11, 1);
  console.GotoXY(1, 4);
  EXPECT_EQ(console.WhereY(), 2);
  console.GotoXY(10, 3);
  EXPECT_EQ(console.WhereY(), 3);
}

TEST_F(TerminalConsoleTest, ASinkFailureIsReturnedAndKept) {
  TerminalConsole console(sink, 20, 5, FakeNow);
  EXPECT_EQ(Put(console, "shown"), 0);
  // Held back, since no time has passed since the first refresh; it first reaches the sink in the
  // Flush after the failure is set.
  Put(console, "pending");
  sink.FailWith(29);
  EXPECT_EQ(console.Flush(), 29);
  // Enough time for the next Put to refresh by itself; it returns the kept error, and the sink is
  // not called again.
  now += 100;
  EXPECT_EQ(Put(console, "more"), 29);
  EXPECT_EQ(console.Flush(), 29);
}

}  // namespace
}  // namespace logtally::platform
