/*
 * Checks how a caller's name, place and minutes are cut from log lines, mostly through tables of
 * lines with the fields expected from them. The fixture's Extract takes the logon fields along two
 * paths, requires both to agree, and then works out the minutes from the leaving line. The results
 * lie in one shared record, so each Extract replaces those of the one before, and a test reads
 * them before its next call.
 */
#include "callerlog/caller_fields.h"

#include <algorithm>
#include <string>

#include "testing/fake_platform_fixture.h"
#include "testing/test_text.h"

namespace logtally {
namespace {

class CallerFieldsTest : public FakePlatformTest {
 protected:
  // Both lines stay alive until the end of this call. ExtractLogonFields may put off the name and
  // place, and the comparisons below ask for them while the line is still there.
  void Extract(const std::string& first, const std::string& last = "") {
    const StoredLine logon(first);
    const StoredLine leaving(last);
    // In a loop of cases these calls start on the fields the previous case left, so a field not
    // overwritten shows up as a difference from the path taken after the reset.
    ExtractCallerName(logon.View());
    ExtractCallerPlace(logon.View());
    NoteLogonTime(logon.View());
    // A copy, since CallerFields returns a reference to the record that the reset clears.
    const CallerFieldsRecord oneByOne = CallerFields();
    // The record reader's path takes the same fields.
    ResetCallerFields();
    ExtractLogonFields(logon.View());
    EXPECT_EQ(CallerFields().CallerName, oneByOne.CallerName) << first;
    EXPECT_EQ(CallerFields().CallerPlace, oneByOne.CallerPlace) << first;
    EXPECT_EQ(CallerFields().logonMinute, oneByOne.logonMinute) << first;
    // Comes last because it needs the logon time, which the reset cleared and ExtractLogonFields
    // noted again.
    ComputeCallMinutes(leaving.View());
  }
  std::string Name() { return std::string(CallerFields().CallerName.View()); }
  std::string Place() { return std::string(CallerFields().CallerPlace.View()); }
};

TEST_F(CallerFieldsTest, TheWorkedExampleGivesNamePlaceAndMinutes) {
  Extract("12-27-91 (14:05) Pat Sample (A) Anytown", "12-27-91 (14:31) x");
  EXPECT_EQ(Name(), Padded("Pat Sample "));
  EXPECT_EQ(Place(), Padded("Anytown"));
  // 14:05 is minute 845 and 14:31 is minute 871: 26 apart, and 27 with both ends counted.
  EXPECT_EQ(CallerFields().CallMinutes, 27);
}

TEST_F(CallerFieldsTest,
       TheNameRunsFromColumn18OrAfterATagToTheNextParenthesis) {
  // Seventeen characters, so what a case appends starts in column 18; after a four-character tag
  // the name starts in column 22.
  const std::string head = "12-27-91 (14:05) ";
  struct Case {
    const char* what;
    std::string line;
    std::string name;
  };
  const Case cases[] = {
      {"a name longer than 25 characters",
       head + "Alexandra Bartholomew-Smithson (A) X",
       "Alexandra Bartholomew-Smi"},
      {"a four-character tag before the name", head + "(S) Pat Sample (A) X",
       Padded("Pat Sample ")},
      {"a line shorter than 18 characters", "12-27-91 (14:05)", Padded("")},
      {"no parenthesis within 31 columns", head + std::string(40, 'n'),
       std::string(25, 'n')},
      {"a parenthesis in column 18 is taken as a tag", head + "(A) Place",
       Padded("Place")},
      {"a parenthesis in the start column gives blanks", head + "(S) (A) Place",
       Padded("")},
      {"the name ends at the line's end", head + "Pat", Padded("Pat")},
  };
  for (const Case& c : cases) {
    Extract(c.line);
    EXPECT_EQ(Name(), c.name) << c.what;
  }
}

// Rank decides, not position: (G) wins although it stands before (A), and (N) although it stands
// after. No case pairs (G) with (N).
TEST_F(CallerFieldsTest, ThePlaceFollowsTheMarkerTestedLast) {
  const std::string head = "12-27-91 (14:05) Pat Sample ";
  struct Case {
    const char* what;
    std::string line;
    std::string place;
  };
  const Case cases[] = {
      {"(G)", head + "(G) Guestville", Padded("Guestville")},
      {"(N) wins over an earlier (A)",
       head + "(A) Anytown" + std::string(21, ' ') + "(N) Newplace",
       Padded("Newplace")},
      {"(G) wins over a later (A)", head + "(A) First (G) Second",
       Padded("Second")},
      {"a marker that ends the line", head + "(A)", Padded("")},
      {"a place longer than 25 characters",
       head + "(A) " + std::string(30, 'p'), std::string(25, 'p')},
      {"no marker at all", head + "from Anytown", Padded("")},
  };
  for (const Case& c : cases) {
    Extract(c.line);
    EXPECT_EQ(Place(), c.place) << c.what;
  }
}

TEST_F(CallerFieldsTest, NamesAndPlacesOfEveryLengthAreFilledWithBlanks) {
  const std::string head = "12-27-91 (14:05) ";
  for (size_t length = 0; length <= 30; ++length) {
    const std::string name(length, 'n');
    const std::string place(length, 'p');
    Extract(head + name + (" (A) " + place));
    // The blank before the parenthesis belongs to the name. At length 24 it is the 25th character;
    // from 25 on it is cut off.
    const std::string kept = name + " ";
    EXPECT_EQ(Name(), kept.size() >= 25 ? kept.substr(0, 25) : Padded(kept))
        << length;
    EXPECT_EQ(Place(), length >= 25 ? place.substr(0, 25) : Padded(place))
        << length;
  }
  // A place that starts near the line's 80th column.
  for (size_t pad = 40; pad <= 62; ++pad) {
    const std::string line =
        head + "Pat " + std::string(pad, '.') + "(A) " + std::string(30, 'p');
    Extract(line);
    // Counted from 0: 65 for a pad of 40, which leaves 15 characters, and 79 for 54, which leaves
    // one. The test against 80 also keeps the unsigned subtraction from wrapping.
    const size_t start = head.size() + 4 + pad + 4;
    // Past column 80 there is no place (and no marker once it is cut).
    const size_t kept = start < 80 ? std::min<size_t>(80 - start, 25) : 0;
    EXPECT_EQ(Place(), Padded(std::string(kept, 'p'))) << pad;
  }
}

// The result runs from 1 to 1440. From 14:31 to 14:05 is 845 - 871 = -26, plus 1440 for the next
// day and 1 for counting both ends: 1415.
TEST_F(CallerFieldsTest, CallMinutesCountBothEndsAndPassMidnight) {
  struct Case {
    const char* first;
    const char* last;
    int minutes;
  };
  const Case cases[] = {
      {"14:05", "14:31", 27},
      {"14:05", "14:05", 1},
      {"23:50", "00:05", 16},
      // An earlier time is on the next day, also within the same hour.
      {"14:31", "14:05", 1415},
      {"14:50", "13:10", 1341},
      {"14:05", "14:04", 1440},
      {" 9:05", " 9:15", 11},  // a blank then a digit reads as the digit
      {"9 :05", "10:05", 10 * 60 + 1},  // a digit then a blank reads as 0
      {"xx:yy", "00:10", 11},
      // An hour outside 0 to 23 or a minute outside 0 to 59 counts as 0.
      {"99:99", "14:05", 14 * 60 + 5 + 1},
      {"14:05", "99:99", 24 * 60 - (14 * 60 + 5) + 1},
      {"24:00", "00:10", 11},
      {"00:60", "00:10", 11},
      // The other field of such a time still counts.
      {"24:30", "00:40", 11},
      {"12:60", "12:10", 11},
      {"-5:10", "00:-5", 24 * 60 - 10 + 1},
      {"23:59", "23:59", 1},
      // Only the four digit columns are read.
      {"14.05", "14-31", 27},
      {"1::05", "01:05", 61},  // "1:" is no number: the hour counts as 0
  };
  for (const Case& c : cases) {
    // The time fills columns 11 to 15, its separator in column 13.
    Extract(std::string("12-27-91 (") + c.first + ") Pat (A) X",
            std::string("12-27-91 (") + c.last + ")");
    EXPECT_EQ(CallerFields().CallMinutes, c.minutes)
        << c.first << " to " << c.last;
  }
}

}  // namespace
}  // namespace logtally
