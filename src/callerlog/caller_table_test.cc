#include "callerlog/caller_table.h"

#include <string>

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
  void Call(const std::string& name, const std::string& place, int minutes) {
    SetCallerFields(name, place, static_cast<int16_t>(minutes));
    TallyCaller();
  }
  static std::string Trimmed(const BoundedString<25>& text) {
    std::string s(text.View());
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
  EXPECT_EQ(CallerInSlot(1).Minutes, 31);
  EXPECT_EQ(Trimmed(CallerInSlot(2).Name), "Lee Other");
}

TEST_F(CallerTableTest, NamesAreToldApartExactly) {
  Call("Pat Sample", "A", 1);
  Call("PAT SAMPLE", "A", 1);
  Call(" Pat Sample", "A", 1);
  EXPECT_EQ(NextSlot(), 4);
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

TEST_F(CallerTableTest, TheSkipTestStopsAtTheFirstEmptySlot) {
  SetSkipName(2, Padded("Pat Sample"));
  Call("Pat Sample", "A", 1);
  EXPECT_EQ(NextSlot(), 2);
}

TEST_F(CallerTableTest, ANewCallerFindsNoSlotOnceAllTwoHundredAreTaken) {
  for (int i = 0; i < 203; ++i) Call("Caller " + std::to_string(i), "A", 1);
  Call("Caller 5", "A", 2);
  EXPECT_EQ(NextSlot(), 201);
  EXPECT_EQ(LeftOutCallers(), 3);
  EXPECT_EQ(Trimmed(CallerInSlot(200).Name), "Caller 199");
  EXPECT_EQ(CallerInSlot(6).Calls, 2);
}

TEST_F(CallerTableTest, TwoHundredSkipNamesAndTwoHundredCallersAreToldApart) {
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
  EXPECT_EQ(LeftOutCallers(), 20 + 2 * 11);
  for (int slot = 1; slot <= 200; ++slot) {
    EXPECT_EQ(Trimmed(CallerInSlot(slot).Name),
              slot <= 200 ? "Caller " + std::to_string(slot - 1) : "")
        << slot;
    EXPECT_EQ(CallerInSlot(slot).Calls, 2) << slot;
  }
}

TEST_F(CallerTableTest, SumsGoBeyondSixteenBits) {
  for (int i = 0; i < 40000; ++i) Call("Pat Sample", "A", 2);
  EXPECT_EQ(CallerInSlot(1).Calls, 40000);
  EXPECT_EQ(CallerInSlot(1).Minutes, 80000);
}

}  // namespace
}  // namespace logtally
