// The table of pending replacements as both systems keep it: room made by
// dropping finished slots in order, and every new file in place or none.
#include "platform/pending_replacements.h"

#include <gtest/gtest.h>

#include <string>

namespace logtally::platform {
namespace {

struct Slot {
  bool pending;
  bool copyInto;
  char name;
};

int holds = 0;  // how many Holds are alive
struct Hold {
  Hold() { ++holds; }
  ~Hold() { --holds; }
};

using Table = PendingReplacements<Slot, Hold>;

void Add(Table& table, char name, bool copyInto = false) {
  ASSERT_TRUE(table.MakeRoom());
  table.Next() = {false, copyInto, name};
  table.AddNext();
}

std::string Pending(Table& table) {
  std::string names;
  for (const Slot& slot : table) {
    if (slot.pending) names += slot.name;
  }
  return names;
}

// Records the steps; the step on slot `failOn` fails with error 7.
struct Steps {
  char failOn = 0;
  std::string done;
  int PutInPlace(Slot& slot) { return Step('p', slot); }
  int CopyInto(Slot& slot) { return Step('c', slot); }
  void Undo(Slot& slot, int error) {
    done += 'u';
    done += slot.name;
    EXPECT_EQ(error, 7);
  }
  void Finish(Slot& slot) {
    done += 'f';
    done += slot.name;
    slot.pending = false;
  }
  int Step(char what, const Slot& slot) {
    done += what;
    done += slot.name;
    return slot.name == failOn ? 7 : 0;
  }
};

TEST(PendingReplacementsTest, AFullTableDropsFinishedSlotsKeepingTheOrder) {
  Table table;
  for (char name : std::string("abcd")) Add(table, name);
  table.DropLast([](Slot& slot) { EXPECT_EQ(slot.name, 'd'); });
  Add(table, 'e');
  table.begin()[1].pending = false;  // b discarded
  Add(table, 'f');
  EXPECT_EQ(Pending(table), "acef");
  EXPECT_EQ(table.end() - table.begin(), 4);
  EXPECT_FALSE(table.MakeRoom());
  EXPECT_EQ(holds, 0);
}

TEST(PendingReplacementsTest,
     RenamesComeInOrderAndCopiesIntoLinkedTargetsLast) {
  Table table;
  Add(table, 'a', true);
  Add(table, 'b');
  Add(table, 'c');
  Steps steps;
  EXPECT_EQ(table.PutAllInPlaceOrNone(steps), 0);
  EXPECT_EQ(steps.done, "pbpccafafbfc");
  EXPECT_EQ(table.begin(), table.end());
}

TEST(PendingReplacementsTest, AFailureUndoesTheRenamesBeforeItInReverse) {
  struct Case {
    char failOn;
    const char* done;
  };
  const Case cases[] = {
      {'c', "papbpcubua"},      // a rename fails
      {'d', "papbpccducubua"},  // the copy into a linked target fails
  };
  for (const Case& c : cases) {
    Table table;
    Add(table, 'a');
    Add(table, 'b');
    Add(table, 'd', true);
    Add(table, 'c');
    Steps steps;
    steps.failOn = c.failOn;
    EXPECT_EQ(table.PutAllInPlaceOrNone(steps), 7) << c.failOn;
    EXPECT_EQ(steps.done, c.done) << c.failOn;
    EXPECT_EQ(Pending(table), "abdc") << c.failOn;
  }
}

TEST(PendingReplacementsTest, DiscardRemovesEveryPendingFileAndForgetsALoss) {
  Table table;
  Add(table, 'a');
  Add(table, 'b');
  table.begin()[0].pending = false;
  table.Lose(5);
  std::string removed;
  table.DiscardAll([&](Slot& slot) {
    removed += slot.name;
    EXPECT_EQ(holds, 1);
  });
  EXPECT_EQ(removed, "b");
  EXPECT_EQ(table.Lost(), 0);
  EXPECT_EQ(table.begin(), table.end());
}

}  // namespace
}  // namespace logtally::platform
