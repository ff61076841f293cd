#include "callerlog/record_scanner.h"

#include <string>
#include <vector>

#include "callerlog/caller_fields.h"
#include "callerlog/caller_log.h"
#include "callerlog/caller_table.h"
#include "callerlog/config.h"
#include "callerlog/log_layout.h"
#include "callerlog/run_state.h"
#include "testing/fake_platform_fixture.h"
#include "testing/test_text.h"

namespace logtally {
namespace {

const std::string kSeparator(kSeparatorWidth, '*');

std::string Line(const std::string& time, const std::string& rest = "",
                 const std::string& date = "12-27-91") {
  return date + " (" + time + ") " + rest;
}

std::string Logon(const std::string& time, const std::string& name) {
  return Line(time, name + " (A) Anytown");
}

struct Tally {
  std::string name;
  int calls;
  int minutes;
  bool operator==(const Tally&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Tally& t) {
  return out << t.name << "/" << t.calls << "/" << t.minutes;
}

// The ways of reading a log: record by record (ProcessCallerRecord) or, as
// the reading pass does, a log at a time (ProcessCallerLog); each with the
// lines taken where they lie in the log's buffer, and with reads of one
// byte, so that every line crosses a refill.
struct ReadingWay {
  bool byLog;
  bool oneByteReads;
};

std::string NameOf(const ReadingWay& way) {
  return std::string(way.byLog ? "ByLog" : "ByRecord") +
         (way.oneByteReads ? "InOneByteReads" : "");
}
void PrintTo(const ReadingWay& way, std::ostream* out) { *out << NameOf(way); }

class RecordScannerTest : public FakePlatformTest,
                          public ::testing::WithParamInterface<ReadingWay> {
 protected:
  void SetUp() override {
    FakePlatformTest::SetUp();
    ConfigRecord config;
    config.MultiLog.Assign("NO");
    config.LogCount = 1;
    config.DatedLines.Assign("YES");
    config.LogBaseName.Assign("CALLER");
    SetConfig(config);
    SetTodayStamp("12-27-91");
  }

  // Opens `bytes` as the only log and reads it through.
  void ReadLogKeepingTable(const std::string& bytes) {
    fake.PutFile("CALLER", bytes);
    fake.readLimit = GetParam().oneByteReads ? 1 : 0;
    OpenCallerLog();
    if (GetParam().byLog) {
      ProcessCallerLog();
    } else {
      while (!AtEndOfFile(CallerLogFile())) ProcessCallerRecord();
    }
  }

  static void SetDatedLines(const char* value) {
    ConfigRecord config = Config();
    config.DatedLines.Assign(value);
    SetConfig(config);
  }

  // Reads `bytes` as the only log, as the reading pass does.
  std::vector<Tally> ReadLog(const std::string& bytes) {
    StartCallerTable();
    ReadLogKeepingTable(bytes);
    std::vector<Tally> tallies;
    for (int slot = 1; slot < NextSlot(); ++slot) {
      const CallerEntry& entry = CallerInSlot(slot);
      std::string name(entry.Name.View());
      name.erase(name.find_last_not_of(' ') + 1);
      tallies.push_back({name, entry.Calls, entry.Minutes});
    }
    return tallies;
  }
};

TEST_P(RecordScannerTest, RecordsCountAsCallsByTheirLayout) {
  struct Case {
    const char* what;
    std::string log;
    std::vector<Tally> expected;
  };
  const std::string pat = Logon("14:05", "Pat Sample");
  const std::string left = Line("14:31", "Logoff");
  const std::string lee = Logon("15:00", "Lee Other");
  const std::string leeLeft = Line("15:09", "Logoff");
  const Case cases[] = {
      {"a record followed by a separator",
       CrLfLines({kSeparator, pat, "activity", left, kSeparator}),
       {{"Pat Sample", 1, 27}}},
      {"the second line is the log's last line",
       CrLfLines({kSeparator, pat, left}),
       {}},
      {"the second line ends the log without a line end",
       CrLfLines({kSeparator, pat}) + left,
       {}},
      {"the second line is followed only by the end mark",
       CrLfLines({kSeparator, pat, left}) + "\x1a",
       {}},
      {"one empty line after the record",
       CrLfLines({kSeparator, pat, left, ""}),
       {{"Pat Sample", 1, 27}}},
      {"a record cut short by a separator",
       CrLfLines({kSeparator, pat, kSeparator, lee, leeLeft, ""}),
       {{"Lee Other", 1, 10}}},
      {"three accepted lines: the third is dropped",
       CrLfLines({kSeparator, pat, left, lee, kSeparator}),
       {{"Pat Sample", 1, 27}}},
      {"four accepted lines: two calls",
       CrLfLines({kSeparator, pat, left, lee, leeLeft, ""}),
       {{"Pat Sample", 1, 27}, {"Lee Other", 1, 10}}},
      {"lines before the first separator are dropped in pairs",
       CrLfLines({pat, left, lee, kSeparator, lee, leeLeft, ""}),
       {{"Lee Other", 1, 10}}},
      {"nine asterisks are no separator",
       CrLfLines({"*********", pat, left, ""}),
       {}},
      {"ten asterisks and more text are a separator",
       CrLfLines({"********** node 2", pat, left, ""}),
       {{"Pat Sample", 1, 27}}},
      {"lines of another day are ignored",
       CrLfLines({kSeparator, Line("14:00", "Old Caller (A) X", "12-26-91"),
                  pat, Line("14:10", "", "12-26-91"), left, kSeparator}),
       {{"Pat Sample", 1, 27}}},
      {"a line of exactly the date is accepted",
       CrLfLines({kSeparator, pat, "12-27-91", ""}),
       // No time on the second line: 00:00, counted as the next day.
       {{"Pat Sample", 1, 596}}},
  };
  for (const Case& c : cases) {
    ResetCallerTable();
    ResetRecordScanner();
    EXPECT_EQ(ReadLog(c.log), c.expected) << c.what;
  }
}

TEST_P(RecordScannerTest, UndatedLinesAreAcceptedByTheParenthesisInColumnNine) {
  SetDatedLines("NO");
  const std::string log = CrLfLines({
      kSeparator,
      "Node 1   (14:05) Pat Sample (A) Anytown",
      "xxxxxxxx (14:31) left",
      "",
      kSeparator,
      "a (b)    (15:00) Lee Other (A) Elsewhere",
      "xxxxxxxx (15:09) left",
      "",
  });
  EXPECT_EQ(ReadLog(log), (std::vector<Tally>{{"Pat Sample", 1, 27}}));
}

TEST_P(RecordScannerTest, TheUndatedMarkIsTheFirstBlankAndParenthesis) {
  // Each line as the logon line of a record, its time in columns 11 to 15
  // when it has one; whether it is taken as a line of the day.
  struct Case {
    std::string line;
    bool accepted;
  };
  const Case cases[] = {
      {"xxxxxxxx (14:05) Pat Sample (A) X", true},
      {"\x82\x81\xa4\x87     (14:05) Pat Sample (A) X", true},
      {"         (14:05) Pat Sample (A) X", true},
      {"xxxxxxx  (14:05) Pat Sample (A) X", true},
      {"x(xxxxxx (14:05) Pat Sample (A) X", true},
      {"xxxxxxxx (", true},
      {"xxxxxxxx ", false},
      {"xxxxxxxx", false},
      {"", false},
      {"xx (xxxx (14:05) Pat Sample (A) X", false},
      {" (xxxxxx (14:05) Pat Sample (A) X", false},
      {"xxxxxx (x (14:05) Pat Sample (A) X", false},
      {"xxxxxxx (14:05) Pat Sample (A) X", false},
      {"xxxxxxxxx (14:05) Pat Sample (A) X", false},
      {"xxxxxxxx x(14:05) Pat Sample (A) X", false},
      {"xxxxxxxx((14:05) Pat Sample (A) X", false},
      {"12-27-91 (14:05) Pat Sample (A) X" + std::string(120, 'y'), true},
      {"xx (xxxx (14:05) Pat Sample (A) X" + std::string(120, 'y'), false},
  };
  SetDatedLines("NO");
  for (const Case& c : cases) {
    ResetCallerTable();
    ResetRecordScanner();
    const size_t tallied =
        ReadLog(CrLfLines({kSeparator, c.line, "xxxxxxxx (14:31)", ""})).size();
    EXPECT_EQ(tallied, c.accepted ? 1u : 0u) << c.line;
  }
}

TEST_P(RecordScannerTest, LinesOfAnyLengthAreReadAsTheirFirstEightyCharacters) {
  // Records whose every line is long, of each length around the buffered
  // span and the log's buffer, with each line end.
  const std::string pat = Logon("14:05", "Pat Sample");
  for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
    for (size_t length :
         {95u, 96u, 97u, 111u, 112u, 113u, 200u, 300u, 4096u, 70000u}) {
      auto lengthened = [&](const std::string& line) {
        return line + " " + std::string(length - line.size() - 1, 'z');
      };
      std::vector<std::string> lines;
      const int records = length > 1000 ? 3 : 100;
      for (int r = 0; r < records; ++r) {
        lines.push_back(lengthened(kSeparator));
        lines.push_back(lengthened(pat));
        lines.emplace_back(length, 'a');
        lines.push_back(lengthened(Line("14:31", "Logoff")));
      }
      lines.emplace_back("");
      ResetCallerTable();
      ResetRecordScanner();
      EXPECT_EQ(ReadLog(JoinedLines(lines, lineEnd)),
                (std::vector<Tally>{{"Pat Sample", records, 27 * records}}))
          << length;
      EXPECT_EQ(CallerInSlot(1).Place.View(), "Anytown zzzzzzzzzzzzzzzzz")
          << length;
    }
  }
}

TEST_P(RecordScannerTest, AStampOfOtherThanEightCharactersMatchesNoDatedLine) {
  // The first eight characters of a line never equal a nine-character stamp.
  const std::string log =
      CrLfLines({kSeparator, Logon("14:05", "Pat Sample"), Line("14:31"), ""});
  SetTodayStamp("12-27-91x");
  EXPECT_EQ(ReadLog(log), std::vector<Tally>{});
  ResetCallerTable();
  ResetRecordScanner();
  SetTodayStamp("12-27-91");
  EXPECT_EQ(ReadLog(log), (std::vector<Tally>{{"Pat Sample", 1, 27}}));
}

TEST_P(RecordScannerTest, IgnoredLinesCountWhereverTheyMeetTheBufferEnd) {
  // Records whose activity lines of each length and line end fall on
  // every place of the log's buffers, with a separator or a line of today
  // after them.
  struct Case {
    size_t activityLength;
    int activityLines;
    const char* lineEnd;
  };
  const Case cases[] = {
      {0, 3, "\r\n"},  {1, 7, "\r\n"}, {9, 2, "\n"},    {10, 4, "\r"},
      {31, 5, "\r\n"}, {33, 1, "\n"},  {79, 3, "\r\n"}, {80, 2, "\r"},
      {81, 6, "\r\n"}, {95, 3, "\n"},  {96, 2, "\r\n"}, {150, 4, "\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    const int records = 200;
    for (int r = 0; r < records; ++r) {
      lines.push_back(kSeparator);
      lines.push_back(Logon("14:05", "Pat Sample"));
      for (int i = 0; i < c.activityLines; ++i) {
        std::string activity(c.activityLength, 'a' + static_cast<char>(i));
        // Lines that begin like a separator or a date but are neither.
        if (i % 3 == 1 && c.activityLength >= 9)
          activity.replace(0, 9, "*********");
        if (i % 3 == 2 && c.activityLength >= 8)
          activity.replace(0, 8, "12-26-91");
        lines.push_back(activity);
      }
      lines.push_back(Line("14:31", "Logoff"));
    }
    lines.emplace_back("");
    ResetCallerTable();
    ResetRecordScanner();
    RestartLineCount();
    EXPECT_EQ(ReadLog(JoinedLines(lines, c.lineEnd)),
              (std::vector<Tally>{{"Pat Sample", records, 27 * records}}))
        << c.activityLength << " " << c.activityLines;
    const auto count = static_cast<int64_t>(lines.size());
    EXPECT_EQ(LinesCounted(), count) << c.activityLength;
    EXPECT_TRUE(fake.Transcript().ends_with("Line #" +
                                            std::to_string(count - 1) + "\n"))
        << c.activityLength;
  }
}

TEST_P(RecordScannerTest, ALogEndingOnAnIgnoredLineCountsThatLineAndNoCall) {
  const std::string pat = Logon("14:05", "Pat Sample");
  const std::string last = std::string(90, 'x');
  const std::string logs[] = {
      CrLfLines({kSeparator, pat, "one", "two", last}),
      CrLfLines({kSeparator, pat, "one", "two"}) + last,
      CrLfLines({kSeparator, pat, "one", "two", last}) + "\x1a" + "more",
  };
  for (const std::string& log : logs) {
    ResetCallerTable();
    ResetRecordScanner();
    RestartLineCount();
    EXPECT_EQ(ReadLog(log), std::vector<Tally>{});
    EXPECT_EQ(LinesCounted(), 5);
  }
}

TEST_P(RecordScannerTest, OnlyTheFirstEightyCharactersOfALineAreKept) {
  // The place starts in column 70: of its 30 characters 11 are kept.
  const std::string longLogon =
      Line("14:05",
           "Pat Sample" + std::string(38, ' ') + "(A) " + std::string(30, 'z'));
  EXPECT_EQ(ReadLog(CrLfLines({kSeparator, longLogon, Line("14:31"), ""})),
            (std::vector<Tally>{{"Pat Sample", 1, 27}}));
  EXPECT_EQ(CallerInSlot(1).Place.View(), Padded(std::string(11, 'z')));
}

TEST_P(RecordScannerTest, ProgressShowsTheLinesReadBeforeTheCurrentOne) {
  ReadLog(CrLfLines({"a", "b", "c"}));
  EXPECT_EQ(fake.Transcript(), "Line #2\n");
  EXPECT_EQ(LinesCounted(), 3);
}

TEST_P(RecordScannerTest, OnlyTheSeparatorFlagCarriesIntoTheNextLog) {
  // A second log's lines before its first separator form a record, once
  // the first log has shown a separator, or ended without one.
  const std::string pat = Logon("14:05", "Pat Sample");
  const std::string lee = Logon("15:00", "Lee Other");
  const std::vector<std::string> firstLogs[] = {
      {kSeparator, "x"},
      {"x", "y"},
      // A record that the log's end cuts off is not continued.
      {kSeparator, pat, "x"},
      {lee, pat, Line("14:31")},
  };
  for (const std::vector<std::string>& first : firstLogs) {
    ResetCallerTable();
    ResetRecordScanner();
    ReadLog(CrLfLines(first));
    EXPECT_TRUE(SeparatorSeen()) << first[0];
    EXPECT_EQ(ReadLog(CrLfLines({pat, Line("14:31"), ""})),
              (std::vector<Tally>{{"Pat Sample", 1, 27}}))
        << first[0];
  }
}

// A record: separator, logon line and logoff line.
std::string Visit(const std::string& logon, const std::string& logoff) {
  return CrLfLines({kSeparator, logon, logoff});
}

TEST_P(RecordScannerTest, ALogonLineMetAgainTalliesAsItsFirstCallDid) {
  const std::string pat = Logon("14:05", "Pat Sample");
  const std::string patAgain = Logon("16:40", "Pat Sample");
  EXPECT_EQ(ReadLog(Visit(pat, Line("14:31")) + Visit(patAgain, Line("16:44")) +
                    Visit(pat, Line("14:05")) + kSeparator + "\r\n"),
            (std::vector<Tally>{{"Pat Sample", 3, 27 + 5 + 1}}));
  EXPECT_EQ(CallerFields().CallerPlace.View(), Padded("Anytown"));

  // The time's columns taking part in a place marker: the same line but
  // for those columns gives another place, and the name stays.
  const std::string marked = Line("(N)00", "Pat Sample (A) Anytown");
  ResetCallerTable();
  EXPECT_EQ(ReadLog(Visit(pat, Line("14:31")) + Visit(marked, Line("14:31")) +
                    kSeparator + "\r\n"),
            // No number in the hour's columns: 00:00 to 14:31.
            (std::vector<Tally>{{"Pat Sample", 2, 27 + 872}}));
  EXPECT_EQ(CallerFields().CallerPlace.View(), "0) Pat Sample (A) Anytown");

  // Lines that differ from one met before past the time give their own
  // place, wherever they differ: here in the third to fifth sixteen
  // characters of the line (the last, cut at 80 characters).
  const auto farPlace = [](size_t blanks, const std::string& place) {
    return Line("14:05",
                "Pat Sample" + std::string(blanks, ' ') + "(A) " + place);
  };
  const struct {
    size_t blanks;
    std::string place;
  } variants[] = {{0, "Bog Anytown Metro"},
                  {12, "Bog Anytown Metro"},
                  {30, "Bog Anytown Metro"},
                  {33, "Bog Anytown Metr"}};
  for (const auto& v : variants) {
    ResetCallerTable();
    ReadLog(Visit(farPlace(v.blanks, "Big Anytown Metro"), Line("14:31")) +
            Visit(farPlace(v.blanks, "Bog Anytown Metro"), Line("14:31")) +
            kSeparator + "\r\n");
    EXPECT_EQ(CallerFields().CallerPlace.View(), Padded(v.place)) << v.blanks;
  }
  // And their own name, differing in the second sixteen.
  ResetCallerTable();
  EXPECT_EQ(ReadLog(Visit(Logon("14:05", "Pat Sample"), Line("14:31")) +
                    Visit(Logon("14:05", "Pat Sampxe"), Line("14:31")) +
                    kSeparator + "\r\n"),
            (std::vector<Tally>{{"Pat Sample", 1, 27}, {"Pat Sampxe", 1, 27}}));
  // And undated lines, free in their first columns, there too.
  SetDatedLines("NO");
  ResetCallerTable();
  ReadLog(Visit("xxxxxxxx (14:05) Pat Sample", "xxxxxxxx (14:31)") +
          Visit("xx(N)xxx (14:05) Pat Sample", "xxxxxxxx (14:31)") +
          kSeparator + "\r\n");
  EXPECT_EQ(CallerFields().CallerPlace.View(), Padded("xx (14:05) Pat Sample"));
}

TEST_P(RecordScannerTest, TalliesFollowTheTableAndSkipListOfTheirRun) {
  const std::string log = Visit(Logon("14:05", "Pat Sample"), Line("14:31")) +
                          Visit(Logon("15:00", "Lee Other"), Line("15:09")) +
                          kSeparator + "\r\n";
  SetSkipName(1, Padded("Pat Sample"));
  EXPECT_EQ(ReadLog(log), (std::vector<Tally>{{"Lee Other", 1, 10}}));

  // A new run with no skip list: Pat counts, and first.
  ResetCallerTable();
  SetSkipName(1, "");
  EXPECT_EQ(ReadLog(log),
            (std::vector<Tally>{{"Pat Sample", 1, 27}, {"Lee Other", 1, 10}}));

  // A new reading pass, Lee calling first: the slots are taken again in
  // the new order.
  EXPECT_EQ(ReadLog(Visit(Logon("15:00", "Lee Other"), Line("15:09")) + log),
            (std::vector<Tally>{{"Lee Other", 2, 20}, {"Pat Sample", 1, 27}}));

  // A full table: a new caller is left out on each of its calls.
  ResetCallerTable();
  std::string others;
  for (int i = 0; i < kCallerSlots; ++i) {
    others +=
        Visit(Logon("14:05", "Caller " + std::to_string(i)), Line("14:31"));
  }
  EXPECT_EQ(ReadLog(others + log + log).size(), size_t{kCallerSlots});
  EXPECT_EQ(LeftOutCallers(), 4);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, RecordScannerTest,
                         ::testing::Values(ReadingWay{false, false},
                                           ReadingWay{true, false},
                                           ReadingWay{false, true},
                                           ReadingWay{true, true}),
                         [](const ::testing::TestParamInfo<ReadingWay>& way) {
                           return NameOf(way.param);
                         });

}  // namespace
}  // namespace logtally
