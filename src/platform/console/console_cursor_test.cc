/*
 * Checks where the cursor ends after short sequences of steps, and what LineFeed and Advance
 * return at the bottom edge, on a screen of 10 columns and 3 rows.
 */
#include "platform/console/console_cursor.h"

#include <gtest/gtest.h>

#include <functional>

namespace logtally::platform {
namespace {

struct CursorCase {
  const char* behaviour;
  std::function<void(ConsoleCursor&)> steps;
  int column;
  int row;
};

// Drops the scroll results, so the cases built on it check the position alone.
void AdvanceTimes(ConsoleCursor& cursor, int count) {
  for (int i = 0; i < count; ++i) cursor.Advance();
}

TEST(ConsoleCursorTest, MovesAsOnATenByThreeScreen) {
  const CursorCase cases[] = {
      {"starts at the top left", [](ConsoleCursor&) {}, 1, 1},
      {"steps right", [](ConsoleCursor& c) { AdvanceTimes(c, 3); }, 4, 1},
      {"wraps after the last column",
       [](ConsoleCursor& c) { AdvanceTimes(c, 10); }, 1, 2},
      {"line feed keeps the column",
       [](ConsoleCursor& c) {
         AdvanceTimes(c, 4);
         c.LineFeed();
       },
       5, 2},
      {"carriage return goes to column 1",
       [](ConsoleCursor& c) {
         c.MoveTo(7, 3);
         c.CarriageReturn();
       },
       1, 3},
      {"move outside the screen is ignored",
       [](ConsoleCursor& c) {
         // The move to (4, 2) is the last one on the screen; the four after it each pass one edge
         // (left, right, bottom, top) and must leave it standing.
         c.MoveTo(4, 2);
         c.MoveTo(0, 1);
         c.MoveTo(11, 1);
         c.MoveTo(1, 4);
         c.MoveTo(1, 0);
       },
       4, 2},
  };
  for (const CursorCase& c : cases) {
    ConsoleCursor cursor(10, 3);
    c.steps(cursor);
    EXPECT_EQ(cursor.Column(), c.column) << c.behaviour;
    EXPECT_EQ(cursor.Row(), c.row) << c.behaviour;
  }
}

TEST(ConsoleCursorTest, ScrollsOnlyWhenLeavingTheLastRow) {
  ConsoleCursor cursor(10, 3);
  EXPECT_FALSE(cursor.LineFeed());
  EXPECT_FALSE(cursor.LineFeed());
  EXPECT_TRUE(cursor.LineFeed());
  EXPECT_EQ(cursor.Row(), 3);

  // Going from column 9 to 10 is a plain step; the step after it wraps and, on row 3, scrolls.
  cursor.MoveTo(9, 3);
  EXPECT_FALSE(cursor.Advance());
  EXPECT_TRUE(cursor.Advance());
  EXPECT_EQ(cursor.Column(), 1);
  EXPECT_EQ(cursor.Row(), 3);
}

}  // namespace
}  // namespace logtally::platform
