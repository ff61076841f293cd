// The terminal console's escape sequences read back as console commands.
#include "platform/windows/screen_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace logtally::platform {
namespace {

// Writes each command down as text: UTF-16 text in <>, then C (clear),
// M column,row (move) and K (erase to the end of the line).
class RecordedCommands final : public ScreenCommands {
 public:
  // Each call writes its own pair of brackets, so the log shows where text was split as well as
  // what it was.
  uint16_t Text(const wchar_t* units, size_t count) override {
    log += "<";
    for (size_t i = 0; i < count; ++i) {
      // The number is decimal, unlike the usual U+ notation: 0x2554 is logged as U+9556.
      log += units[i] < 0x80 ? std::string(1, char(units[i]))
                             : "U+" + std::to_string(int(units[i]));
    }
    log += ">";
    return failure;
  }
  uint16_t ClearWindow() override {
    log += "C";
    return failure;
  }
  uint16_t MoveCursor(int column, int row) override {
    log += "M" + std::to_string(column) + "," + std::to_string(row);
    return failure;
  }
  uint16_t EraseToEndOfLine() override {
    log += "K";
    return failure;
  }

  std::string log;
  // What each command returns; it is logged first, so a failing command still shows up.
  uint16_t failure = 0;
};

uint16_t PutText(ByteSink& sink, std::string_view bytes) {
  return sink.Put(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The last case holds sequences that are dropped: 1m has no command, 3J and 2K carry parameters
// not acted on, and ESC 7 loses both bytes. The text around them still arrives in separate pieces,
// because each ESC sends what was gathered.
TEST(ScreenCommandSink, TurnsTheTerminalConsolesSequencesIntoCommands) {
  const struct {
    std::string_view bytes;
    std::string_view commands;
  } cases[] = {
      {"\x1b[2J\x1b[HLogtally", "CM1,1<Logtally>"},
      {"\x1b[9;1HLine #26\x1b[K", "M1,9<Line #26>K"},
      {"\x1b[25;80H\n\n", "M80,25<\n\n>"},
      {"\xe2\x95\x94\xc3\xbc", "<U+9556U+252>"},
      {"a\x1b[1mb\x1b[3Jc\x1b[2Kd\x1b"
       "7e",
       "<a><b><c><d><e>"},
  };
  for (const auto& c : cases) {
    RecordedCommands commands;
    ScreenCommandSink sink(commands);
    EXPECT_EQ(PutText(sink, c.bytes), 0);
    EXPECT_EQ(commands.log, c.commands) << c.bytes;
  }
}

// Put sends its text before returning, so "Re" and "ad" arrive apart, while row 12 survives the
// cut between its digits. The first two bytes of 0x2554 wait until the third comes.
TEST(ScreenCommandSink, FollowsTextAndSequencesCutBetweenPuts) {
  RecordedCommands commands;
  ScreenCommandSink sink(commands);
  for (std::string_view piece :
       {"Re", "ad\x1b", "[1", "2;", "3", "HX\xe2\x95", "\x94", "\x1b[K"}) {
    PutText(sink, piece);
  }
  EXPECT_EQ(commands.log, "<Re><ad>M3,12<X><U+9556>K");
}

TEST(ScreenCommandSink, GivesTheFirstFailureBack) {
  RecordedCommands commands;
  commands.failure = 6;
  ScreenCommandSink sink(commands);
  EXPECT_EQ(PutText(sink, "\x1b[2Jtext"), 6);
  // Put stops at the failing clear, so "text" is never shown.
  EXPECT_EQ(commands.log, "C");
}

}  // namespace
}  // namespace logtally::platform
