/*
 * Runs the whole bulletin writer on the first-caller path and compares every byte that reaches
 * memory. The fixture binds both bulletins to capturing hooks, each test sets the configuration
 * and the first-caller flag, and WriteAndClose then writes and closes both files before the texts
 * are compared. One test spells out the complete output, the other varies only the board name.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bulletin/bulletin_test_fixture.h"

namespace logtally::bulletin_test {
namespace {

// The leading line end is the notice's own empty line, on top of the one that closes the header.
const std::string kPlainNotice =
    "\r\n" + Blanks(8) + "Congrats!  You are the first caller today!\r\n\r\n";
const std::string kAnsiNotice = "\r\n" + Blanks(8) +
                                "\x1b[1;5;33mCongrats!  "
                                "\x1b[0;1;32mYou are the first caller today!"
                                "\r\n\r\n";

class BulletinFrameTest : public BulletinTest {};

TEST_F(BulletinFrameTest, FirstCallerBulletinsAreHeaderNoticeAndFooter) {
  ConfigRecord config;
  config.BoardName.Assign("Night Owl BBS");
  SetConfig(config);
  SetFirstCaller(true);
  StartCallerTable();

  WriteAndClose();

  // Written out in full instead of built from PlainHeader and PlainFooter, so a mistake in those
  // helpers cannot hide one in the writer.
  EXPECT_EQ(PlainText(),
            Blanks(11) +
                "Logtally 2.0 \xE2 12-27-91  To Night Owl BBS\r\n"
                "\r\n"
                "\r\n" +
                Blanks(8) + "Congrats!  You are the first caller today!\r\n" +
                "\r\n"
                "\r\n"
                " Logtally brought to you by " +
                kAuthor + " SysOp " + kBoard + "  " + kPhone + "\r\n");
  // Only the first letter's sequence turns bold on; the later ones change just the colour, so bold
  // lasts until the reset after the title.
  EXPECT_EQ(AnsiText(),
            "\x1b[2J\x1b[0m" + Blanks(12) +
                "\x1b[0;1;37mL\x1b[36mo\x1b[35mg\x1b[34mt\x1b[33ma\x1b[32ml"
                "\x1b[31ml\x1b[37my \x1b[0m2.0 \xE2 12-27-91 "
                "\x1b[0;1;36m To Night Owl BBS\r\n"
                "\r\n"
                "\r\n" +
                Blanks(8) +
                "\x1b[1;5;33mCongrats!  \x1b[0;1;32mYou are the first caller "
                "today!\r\n"
                "\r\n"
                "\r\n"
                "\x1b[0;1;37m L\x1b[36mo\x1b[35mg\x1b[34mt\x1b[33ma\x1b[32ml"
                "\x1b[31ml\x1b[37my\x1b[1;36m brought to you by \x1b[1;34m" +
                kAuthor + " \x1b[1;36mSysOp \x1b[1;34m" + kBoard +
                "  \x1b[1;36m" + kPhone + "\r\n");
}

struct BoardNameCase {
  const char* label;
  std::string boardName;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const BoardNameCase& c, std::ostream* os) { *os << c.label; }

class BulletinFrameBoardNameTest
    : public BulletinTest,
      public ::testing::WithParamInterface<BoardNameCase> {};

// With the first-caller flag set no caller list is written, so the board name is all that differs
// between cases.
TEST_P(BulletinFrameBoardNameTest, BoardNameIsWrittenExactlyAsStored) {
  const std::string& boardName = GetParam().boardName;
  ConfigRecord config;
  config.BoardName.Assign(boardName);
  SetConfig(config);
  SetFirstCaller(true);

  WriteAndClose();

  EXPECT_EQ(PlainText(), PlainHeader(boardName) + kPlainNotice + PlainFooter());
  EXPECT_EQ(AnsiText(), AnsiHeader(boardName) + kAnsiNotice + AnsiFooter());
}

// The label becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    , BulletinFrameBoardNameTest,
    ::testing::Values(
        // The header line then ends in " To " and its trailing blank.
        BoardNameCase{"Empty", ""},
        BoardNameCase{"FortyCharacters",
                      "The Forty Character Board Name Is Here!!"},
        BoardNameCase{"BlanksKept", "  Spaced Out  "},
        // Only callers' texts are made harmless; the sysop's name stands.
        BoardNameCase{"EscapeKept", "\x1b[1mBold\x1b[0m Board"}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

}  // namespace
}  // namespace logtally::bulletin_test
