/*
 * Checks how calls are tallied into the caller table and how the hash index finds the slot of a
 * name. The CallerTableTest cases start from an empty table, feed calls in through the caller
 * fields, then read back slots, the next free slot and the count of calls left out. The
 * NameIndexTest cases drive the index alone through IndexedNames, which can force a hash to make
 * names collide. Slots count from 1 in both, so NextSlot() is one more than the number of callers
 * held.
 */
#include "callerlog/caller_table.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "callerlog/caller_fields.h"
#include "testing/fake_platform_fixture.h"
#include "testing/test_text.h"

namespace logtally {
namespace {

class CallerTableTest : public FakePlatformTest {
 protected:
  void SetUp() override {
    FakePlatformTest::SetUp();
    StartCallerTable();
  }
  // Goes through the shared caller fields, as TallyCaller takes no arguments; `minutes` must fit
  // in 16 bits.
  void Call(const std::string& name, const std::string& place, int minutes) {
    SetCallerFields(name, place, static_cast<int16_t>(minutes));
    TallyCaller();
  }
  static std::string Trimmed(const BoundedString<25>& text) {
    std::string s(text.View());
    // For a text of blanks only, the search gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    return s.erase(s.find_last_not_of(' ') + 1);
  }
};

TEST_F(CallerTableTest, ReturningCallersAddUpAndKeepTheirFirstPlace) {
  Call("Pat Sample", "Anytown", 27);
  Call("Lee Other", "Elsewhere", 3);
  Call("Pat Sample", "Othertown", 5);
  Call("Pat Sample", "Anytown", -1);
  ASSERT_EQ(NextSlot(), 3);
  EXPECT_EQ(Trimmed(CallerInSlot(1).Name), "Pat Sample");
  EXPECT_EQ(Trimmed(CallerInSlot(1).Place), "Anytown");
  EXPECT_EQ(CallerInSlot(1).Calls, 3);
  // 27 + 5 - 1: a negative call length is added like the others.
  EXPECT_EQ(CallerInSlot(1).Minutes, 31);
  EXPECT_EQ(Trimmed(CallerInSlot(2).Name), "Lee Other");
}

TEST_F(CallerTableTest, NamesAreToldApartExactly) {
  Call("Pat Sample", "A", 1);
  Call("PAT SAMPLE", "A", 1);
  Call(" Pat Sample", "A", 1);
  EXPECT_EQ(NextSlot(), 4);
}

TEST_F(CallerTableTest, NamesThatDifferInAnyOneCharacterAreCallersOfTheirOwn) {
  const std::string name = Padded("Pat Sample");
  std::vector<std::string> names = {name};
  for (size_t column = 0; column < name.size(); ++column) {
    names.push_back(name);
    // No 'x' occurs in the name or its padding, so each replacement yields a new name.
    names.back()[column] = 'x';
  }
  // The first round gives each name a slot and the second must find that slot again, hence two
  // calls in each.
  for (int round = 0; round < 2; ++round) {
    for (const std::string& each : names) Call(each, "A", 1);
  }
  ASSERT_EQ(NextSlot(), static_cast<int>(names.size()) + 1);
  for (size_t i = 0; i < names.size(); ++i) {
    const CallerEntry& entry = CallerInSlot(static_cast<int>(i) + 1);
    EXPECT_EQ(entry.Name.View(), names[i]) << i;
    EXPECT_EQ(entry.Calls, 2) << i;
  }
}

// Pairs of names whose hashes choose the same bucket of the index, so that
// telling them apart is left to the comparison of their text.
std::vector<std::pair<std::string, std::string>> NamesOfOneBucket() {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::map<uint32_t, std::string> byBucket;
  // Ends after at most 1044 names: 1024 can be the first of their bucket, and each later one makes
  // a pair.
  for (int i = 0; pairs.size() < 20; ++i) {
    const std::string name = Padded("Caller " + std::to_string(i));
    const auto [known, added] =
        byBucket.emplace(NameHash(name) % kNameIndexBuckets, name);
    // A failed emplace keeps the bucket's first name, so a third name there is paired with that
    // first one again.
    if (!added) pairs.emplace_back(known->second, name);
  }
  return pairs;
}

TEST_F(CallerTableTest, NamesOfOneBucketAreToldApartByTheirText) {
  for (const auto& [first, second] : NamesOfOneBucket()) {
    // Clears the skip name set for the previous pair; pairs can share their first name, which
    // would then go uncounted here.
    ResetConfig();
    StartCallerTable();
    for (int round = 0; round < 2; ++round) {
      Call(first, "A", 1);
      Call(second, "A", 1);
    }
    ASSERT_EQ(NextSlot(), 3) << first << second;
    EXPECT_EQ(CallerInSlot(1).Name.View(), first);
    EXPECT_EQ(CallerInSlot(1).Calls, 2) << first;
    EXPECT_EQ(CallerInSlot(2).Name.View(), second);
    EXPECT_EQ(CallerInSlot(2).Calls, 2) << second;
    // A skip name of the same bucket skips only itself.
    SetSkipName(1, first);
    StartCallerTable();
    Call(first, "A", 1);
    Call(second, "A", 1);
    ASSERT_EQ(NextSlot(), 2) << first << second;
    EXPECT_EQ(CallerInSlot(1).Name.View(), second);
  }
}

TEST_F(CallerTableTest, SkippedNamesAreNeverCountedButOtherSpellingsAre) {
  SetSkipName(1, Padded("Sysop Name"));
  SetSkipName(2, Padded("Pat Sample"));
  Call("Pat Sample", "A", 1);
  Call("Pat Sample", "A", 1);
  Call("PAT SAMPLE", "A", 1);
  ASSERT_EQ(NextSlot(), 2);
  EXPECT_EQ(Trimmed(CallerInSlot(1).Name), "PAT SAMPLE");
}

// Slot 1 stays empty, so the name in slot 2 is not reached and its caller is counted.
TEST_F(CallerTableTest, TheSkipTestStopsAtTheFirstEmptySlot) {
  SetSkipName(2, Padded("Pat Sample"));
  Call("Pat Sample", "A", 1);
  EXPECT_EQ(NextSlot(), 2);
}

TEST_F(CallerTableTest, ANewCallerFindsNoSlotOnceAllTwoHundredAreTaken) {
  for (int i = 0; i < 203; ++i) Call("Caller " + std::to_string(i), "A", 1);
  Call("Caller 5", "A", 2);
  EXPECT_EQ(NextSlot(), 201);
  // Callers 200, 201 and 202 come too late, while "Caller 5" already holds slot 6 and still adds
  // its second call.
  EXPECT_EQ(LeftOutCallers(), 3);
  EXPECT_EQ(Trimmed(CallerInSlot(200).Name), "Caller 199");
  EXPECT_EQ(CallerInSlot(6).Calls, 2);
}

TEST_F(CallerTableTest, TwoHundredSkipNamesAndTwoHundredCallersAreToldApart) {
  // Fills skip slots 1 to 199 and leaves slot 200 empty. With 200 callers that makes 399 names,
  // within the index's capacity of 512.
  for (int slot = 1; slot <= 199; ++slot) {
    SetSkipName(slot, Padded("Skip " + std::to_string(slot)));
  }
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 210; ++i) {
      Call("Caller " + std::to_string(i), "A", 1);
      Call("Skip " + std::to_string(i + 1), "A", 1);
    }
  }
  ASSERT_EQ(NextSlot(), 201);
  // Calls are counted here, not names: in each of two rounds 10 callers (200 to 209) and 11
  // unlisted names ("Skip 200" to "Skip 210") find no slot, 42 in all.
  EXPECT_EQ(LeftOutCallers(), 20 + 2 * 11);
  for (int slot = 1; slot <= 200; ++slot) {
    EXPECT_EQ(Trimmed(CallerInSlot(slot).Name),
              slot <= 200 ? "Caller " + std::to_string(slot - 1) : "")
        << slot;
    EXPECT_EQ(CallerInSlot(slot).Calls, 2) << slot;
  }
}

TEST_F(CallerTableTest, SumsGoBeyondSixteenBits) {
  // 40000 calls pass the signed 16-bit limit of 32767, and 80000 minutes pass the unsigned one of
  // 65535.
  for (int i = 0; i < 40000; ++i) Call("Pat Sample", "A", 2);
  EXPECT_EQ(CallerInSlot(1).Calls, 40000);
  EXPECT_EQ(CallerInSlot(1).Minutes, 80000);
}

// A table of names as the index serves it: slot n holds names[n - 1].
struct IndexedNames {
  std::vector<std::string> names;
  NameIndexRecord index;

  // Adds `name` under its own hash, or under `hash` when one is given.
  bool Add(const std::string& name, const uint32_t* hash = nullptr) {
    // The name is kept even if the index then refuses it. Pushing first makes the slot the new
    // size, so it starts at 1 and is never 0, the mark of an empty bucket.
    names.push_back(name);
    return AddToIndex(index, hash ? *hash : NameHash(name),
                      static_cast<int>(names.size()));
  }
  int Find(const std::string& name, const uint32_t* hash = nullptr) const {
    return FindInIndex(index, hash ? *hash : NameHash(name),
                       [&](int slot) { return names[slot - 1] == name; });
  }
};

TEST(NameIndexTest, EveryNameOfAFullTableIsFoundInItsSlot) {
  IndexedNames table;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(table.Add(Padded("Caller " + std::to_string(i))));
  }
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(table.Find(Padded("Caller " + std::to_string(i))), i + 1) << i;
  }
  EXPECT_EQ(table.Find(Padded("Caller 200")), 0);
  EXPECT_EQ(table.Find(Padded("caller 1")), 0);
}

TEST(NameIndexTest, NamesOfOneHashAreToldApartByTheirText) {
  IndexedNames table;
  const uint32_t same = 7;
  const uint32_t next = 8;
  ASSERT_TRUE(table.Add("first", &same));
  ASSERT_TRUE(table.Add("second", &same));
  // Bucket 8 already holds "second", pushed on from 7, so "third" goes to 9 and "fourth", starting
  // at 7, to 10.
  ASSERT_TRUE(table.Add("third", &next));
  ASSERT_TRUE(table.Add("fourth", &same));
  EXPECT_EQ(table.Find("first", &same), 1);
  EXPECT_EQ(table.Find("second", &same), 2);
  EXPECT_EQ(table.Find("third", &next), 3);
  EXPECT_EQ(table.Find("fourth", &same), 4);
  // Probes buckets 7 to 10 without a match and stops at the empty bucket 11.
  EXPECT_EQ(table.Find("fifth", &same), 0);
  // The probe wraps around the last bucket.
  const uint32_t last = kNameIndexBuckets - 1;
  ASSERT_TRUE(table.Add("wrapped", &last));
  // Bucket 1023 is taken by "wrapped", so this one lands in bucket 0.
  ASSERT_TRUE(table.Add("wrapped again", &last));
  EXPECT_EQ(table.Find("wrapped again", &last), 6);
}

TEST(NameIndexTest, AFullIndexTakesNoMoreNames) {
  IndexedNames table;
  for (int i = 0; i < kNameIndexCapacity; ++i) {
    ASSERT_TRUE(table.Add("n" + std::to_string(i)));
  }
  EXPECT_FALSE(table.Add("one too many"));
  EXPECT_EQ(table.index.names, kNameIndexCapacity);
  EXPECT_EQ(table.Find("n0"), 1);
  // Half of the 1024 buckets are still empty, so even this failed search ends.
  EXPECT_EQ(table.Find("absent"), 0);
}

}  // namespace
}  // namespace logtally
