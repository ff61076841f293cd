#include "callerlog/name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace logtally {
namespace {

// A table of names as the index serves it: slot n holds names[n - 1].
struct Table {
  std::vector<std::string> names;
  NameIndexRecord index;

  static std::string Padded(const std::string& name) {
    return name + std::string(kIndexedNameWidth - name.size(), ' ');
  }
  // Adds `name` under its own hash, or under `hash` when one is given.
  bool Add(const std::string& name, const uint32_t* hash = nullptr) {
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
  Table table;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(table.Add(table.Padded("Caller " + std::to_string(i))));
  }
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(table.Find(table.Padded("Caller " + std::to_string(i))), i + 1)
        << i;
  }
  EXPECT_EQ(table.Find(table.Padded("Caller 200")), 0);
  EXPECT_EQ(table.Find(table.Padded("caller 1")), 0);
}

TEST(NameIndexTest, NamesOfOneHashAreToldApartByTheirText) {
  Table table;
  const uint32_t same = 7;
  const uint32_t next = 8;
  ASSERT_TRUE(table.Add("first", &same));
  ASSERT_TRUE(table.Add("second", &same));
  ASSERT_TRUE(table.Add("third", &next));
  ASSERT_TRUE(table.Add("fourth", &same));
  EXPECT_EQ(table.Find("first", &same), 1);
  EXPECT_EQ(table.Find("second", &same), 2);
  EXPECT_EQ(table.Find("third", &next), 3);
  EXPECT_EQ(table.Find("fourth", &same), 4);
  EXPECT_EQ(table.Find("fifth", &same), 0);
  // The probe wraps around the last bucket.
  const uint32_t last = kNameIndexBuckets - 1;
  ASSERT_TRUE(table.Add("wrapped", &last));
  ASSERT_TRUE(table.Add("wrapped again", &last));
  EXPECT_EQ(table.Find("wrapped again", &last), 6);
}

TEST(NameIndexTest, TheHashTellsEveryNameApartExactlyAsWritten) {
  // Equal text, equal hash; the 25-character form uses every character.
  Table table;
  const std::string name = table.Padded("Pat Sample");
  EXPECT_EQ(NameHash(name), NameHash(std::string(name)));
  for (size_t column = 0; column < name.size(); ++column) {
    std::string other = name;
    other[column] = 'x';
    EXPECT_NE(NameHash(other), NameHash(name)) << column;
  }
  // Texts of other lengths, the empty one among them, hash too.
  EXPECT_NE(NameHash(""), NameHash(" "));
  EXPECT_NE(NameHash("Pat"), NameHash("Pat "));
}

TEST(NameIndexTest, AFullIndexTakesNoMoreNames) {
  Table table;
  for (int i = 0; i < kNameIndexCapacity; ++i) {
    ASSERT_TRUE(table.Add("n" + std::to_string(i)));
  }
  EXPECT_FALSE(table.Add("one too many"));
  EXPECT_EQ(table.index.names, kNameIndexCapacity);
  EXPECT_EQ(table.Find("n0"), 1);
  EXPECT_EQ(table.Find("absent"), 0);
}

}  // namespace
}  // namespace logtally
