// The built program run in a scratch board directory with logs dated today.
#include <gtest/gtest.h>

#include <string>

#include "board_layout.h"
#include "program_test_support.h"

namespace logtally {
namespace {

const std::string kEsc = "\x1b";

// Wraps colour parameters in an ANSI escape sequence: Sgr("1;33") gives ESC, then "[1;33m". The
// parameters go in as they stand, so several are joined with semicolons by the caller.
std::string Sgr(const std::string& parameters) {
  return kEsc + "[" + parameters + "m";
}

// The two logs of a small board: Pat Sample twice, Lee Other once, the
// sysop (skipped) once, one record cut short and one line of another day.
void LayOutSmallBoard(const ScratchBoard& board) {
  // Taken once, so both logs carry the same date even if midnight passes while they are being laid
  // out.
  const std::string today = TodayStamp();
  // The second log is stored in small letters, while the failure test below expects its report to
  // name logs/CALLER2: the small board also covers finding a file whose case differs from the
  // configured name.
  LayOutBoard(
      board, BoardConfig("YES", "2"),
      {{"logs/CALLER1",
        CrLfLines({"**********", today + " (14:05) Pat Sample (A) Anytown",
                   "          Read mail", today + " (14:31) Logoff",
                   "**********", today + " (15:00) Sam Sysop (A) Here",
                   today + " (15:02) Logoff", "**********",
                   today + " (16:00) Cut Short (A) Nowhere", "**********",
                   "01-01-80 (10:00) Old Caller (A) Past",
                   "01-01-80 (10:05) Logoff", "**********"})},
       {"logs/caller2",
        CrLfLines({"**********", today + " (09:58) Lee Other (G) Elsewhere",
                   today + " (10:07) Logoff", "**********",
                   today + " (11:00) Pat Sample (N) Othertown",
                   today + " (11:05) Logoff", ""})}});
}

// Builds one row as the plain bulletin holds it. Only name and place are padded here; the caller
// passes calls and minutes already at full width, such as " 1 call " with a trailing blank to
// match " 2 calls".
std::string PlainRow(const std::string& name, const std::string& place,
                     const std::string& calls, const std::string& minutes) {
  return Padded(name) + " " + Padded(place) + " " + calls + "   " + minutes +
         "\r\n";
}

// The console transcript of a run on the small board.
const std::string kSmallBoardConsole =
    "Logtally 2.0 12-27-91\n"
    "\n"
    "Skipping Sam Sysop                \n"
    "\n"
    "\n"
    "TESTING Caller logs...\n"
    "Reading Caller log #1\n"
    "Line #12\n"
    "Reading Caller log #2\n"
    "Line #6\n"
    "Writing the bulletins to disk...DONE!\n"
    "All done Sam Sysop, ready to load the board!\n";

// Joined from adjacent string literals, so the credit macros must expand to literals. It stands
// before kSmallBoardPlain because constants in one source file are initialised in order and that
// text copies this one.
const std::string kFooterCredits = LOGTALLY_CREDIT_AUTHOR
    " SysOp " LOGTALLY_CREDIT_BOARD "  " LOGTALLY_CREDIT_PHONE;
// Each visit counts one minute more than the difference of its times: 14:05 to 14:31 gives 27 and
// 11:00 to 11:05 gives 6, together 33. The visits come from different logs and places, and the row
// keeps the place of the first, Anytown.
const std::string kPatRow =
    PlainRow("Pat Sample", "Anytown", " 2 calls", " 33 minutes");
// From 09:58 to 10:07 is 9 minutes, counted as 10. With Pat's 33 that makes the 43 minutes of the
// total line, and the 2 calls and 1 call make its 3.
const std::string kLeeRow =
    PlainRow("Lee Other", "Elsewhere", " 1 call ", " 10 minutes");

// The plain bulletin of the small board.
const std::string kSmallBoardPlain =
    "           Logtally 2.0 \xe2 12-27-91  To The Board\r\n"
    "\r\n"
    "          Here is a list of names who have called so far today!\r\n"
    "\r\n" +
    kPatRow + kLeeRow +
    "\r\n"
    "     There has been a total of 3 calls using 43 minutes!\r\n"
    "\r\n"
    " Logtally brought to you by " +
    kFooterCredits + "\r\n";

// Compares the console and both bulletins byte for byte, so the skipped sysop, the record cut
// short and the caller of another day would show up as an extra row or a wrong total.
TEST(LogtallyProgramTest, WritesBothBulletinsOfTodaysCallers) {
  ScratchBoard board;
  LayOutSmallBoard(board);
  ProgramRun run = RunProgram(board);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out, kSmallBoardConsole);
  EXPECT_EQ(board.Read("BULL.TXT"), kSmallBoardPlain);

  const std::string rule(76, '\xc4');
  // Each letter has its own colour. Only the first sequence resets and sets bold; the later ones
  // change the foreground alone, so bold carries through to the last letter.
  const std::string title = Sgr("0;1;37") + "L" + Sgr("36") + "o" + Sgr("35") +
                            "g" + Sgr("34") + "t" + Sgr("33") + "a" +
                            Sgr("32") + "l" + Sgr("31") + "l" + Sgr("37") + "y";
  // The footer has a blank between the first colour sequence and the "L". That sequence is 9 bytes
  // long, so substr(10) drops it and the "L", and the rest of the coloured title is reused from
  // the "o" on.
  const std::string footerTitle =
      Sgr("0;1;37") + " L" + title.substr(Sgr("0;1;37").size() + 1);
  // Derives the framed row from the plain one, so both bulletins are held to the same figures. The
  // last 2 bytes cut off are the row's CR LF, which must come after the closing bar instead.
  auto ansiRow = [&](const std::string& colour, const std::string& row) {
    return Sgr("0;1;36") + "\xb3 " + Sgr("1;" + colour) +
           row.substr(0, row.size() - 2) + " " + Sgr("0;1;36") + "\xb3\r\n";
  };
  EXPECT_EQ(
      board.Read("BULL.ANS"),
      kEsc + "[2J" + Sgr("0") + std::string(12, ' ') + title + " " + Sgr("0") +
          "2.0 \xe2 12-27-91 " + Sgr("0;1;36") +
          " To The Board\r\n"
          "\r\n" +
          Sgr("0;1;32") + std::string(11, ' ') +
          "Here is a list of names who have called so far today!\r\n" +
          Sgr("0;1;36") + "\xda" + rule + "\xbf\r\n" + ansiRow("37", kPatRow) +
          ansiRow("36", kLeeRow) + "\xc0" + rule + "\xd9\r\n" + Sgr("0;1;32") +
          "      There has been a total of " + Sgr("1;33") + "3" + Sgr("1;32") +
          " calls using " + Sgr("1;33") + "43" + Sgr("1;32") +
          " minutes! \r\n"
          "\r\n" +
          footerTitle + Sgr("1;36") + " brought to you by " + Sgr("1;34") +
          LOGTALLY_CREDIT_AUTHOR " " + Sgr("1;36") + "SysOp " + Sgr("1;34") +
          LOGTALLY_CREDIT_BOARD "  " + Sgr("1;36") +
          LOGTALLY_CREDIT_PHONE "\r\n");
}

// Boards that builds with 32-bit file offsets could not read: a directory
// entry on a file system with 64-bit directory offsets, a log past 4 GiB.
TEST(LogtallyProgramTest, ReadsBoardsThatNeedSixtyFourBitFileOffsets) {
  // The change is a plain function pointer, so the lambdas in the table cannot capture anything
  // and get the board as their argument.
  struct Case {
    const char* what;
    void (*change)(const ScratchBoard& board);
  };
  const Case cases[] = {
      {"the configuration in small letters",
       [](const ScratchBoard& board) {
         // On a case-sensitive file system the exact name no longer exists, so the program has to
         // find the entry under its other spelling.
         std::filesystem::rename(board.Path("Logtally.CFG"),
                                 board.Path("logtally.cfg"));
       }},
      {"a log of 4 GiB and more, its end mark first",
       [](const ScratchBoard& board) {
         // The program stops at the end mark; the bytes after it are a hole.
         const std::string log = board.Path("logs/caller2");
         // The mark must be appended before the file grows; afterwards it would land behind the
         // hole, past 4 GiB.
         platform::AppendToFile(log, "\x1a");
         // The size becomes 4294967296 + 4096 bytes. The cast makes the shift 64 bits wide, since
         // shifting a 32-bit int by 32 is undefined.
         std::filesystem::resize_file(log, (uintmax_t{1} << 32) + 4096);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchBoard board;
    LayOutSmallBoard(board);
    c.change(board);
    ProgramRun run = RunProgram(board);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // The transcript is that of the unchanged board, so the second log must still end at "Line
    // #6": neither the end mark nor the hole counts as a line.
    EXPECT_EQ(run.out, kSmallBoardConsole);
    EXPECT_EQ(board.Read("BULL.TXT"), kSmallBoardPlain);
  }
}

TEST(LogtallyProgramTest, FailuresEndWithTheReportAndLeaveTheBulletinsAlone) {
  struct Case {
    const char* what;
    std::string config;  // empty: no configuration file
    bool secondLog;
    // Searched for as a part of the console output, so it may span lines to pin down what comes
    // directly before the error.
    std::string report;
    int exitCode;
  };
  // The exit code follows the kind of failure: a runtime error ends with its own number, 2 or 106,
  // and a configuration value that is refused ends with 78.
  const Case cases[] = {
      {"no configuration file", "", true,
       "Runtime error 002 at OPEN Logtally.CFG.\n", 2},
      {"a log count that is no number", BoardConfig("YES", "YES"), true,
       "Runtime error 106 at READ Logtally.CFG line 2.\n", 106},
      {"a missing second log", BoardConfig("YES", "2"), false,
       "Reading Caller log #2\nRuntime error 002 at OPEN logs/CALLER2.\n", 2},
      {"MultiLog neither YES nor NO", BoardConfig("Yes", "2"), true,
       "Logtally.CFG line 1: \"Yes\" must be YES or NO (MultiLog)\n", 78},
      // Refused before any log is opened, not at the create.
      {"a configuration cut off after line 5",
       "YES\r\n2\r\nYES\r\nCALLER\r\nlogs/\r\n", true,
       "\n\nLogtally.CFG line 6: \"\" must not be empty: give the file name "
       "(PlainBulletinFile)\n",
       78},
  };
  for (const Case& c : cases) {
    ScratchBoard board;
    LayOutSmallBoard(board);
    // The layout has already written a configuration, so the case without one must remove it, not
    // just skip writing.
    if (c.config.empty()) {
      std::filesystem::remove(board.Path("Logtally.CFG"));
    } else {
      board.Write("Logtally.CFG", c.config);
    }
    if (!c.secondLog) std::filesystem::remove(board.Path("logs/caller2"));
    // Known old bulletins are put in place before the run, so the check at the end can tell an
    // untouched file from one emptied or replaced by the failed run.
    WriteEarlierBulletins(board);
    ProgramRun run = RunProgram(board);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.out.find(c.report), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("DONE!"), std::string::npos);
    ExpectEarlierBulletins(board);
  }
}

// No board is laid out, so these options must be answered without a configuration file or logs.
TEST(LogtallyProgramTest, CommandLineOptionsTouchNoFile) {
  ScratchBoard board;
  ProgramRun help = RunProgram(board, "--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("RETRY_COUNT"), std::string::npos);
  ProgramRun version = RunProgram(board, "--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "Logtally 2.0 12-27-91\n");
  ProgramRun wrong = RunProgram(board, "--frobnicate");
  EXPECT_EQ(wrong.exitCode, 64);
  // With a start position of 0, rfind can match only at the very beginning, so this checks that
  // the error comes first; the usage text may follow it.
  EXPECT_EQ(wrong.err.rfind("logtally: unknown argument \"--frobnicate\"\n", 0),
            0u)
      << wrong.err;
  EXPECT_EQ(wrong.out, "");
  EXPECT_NE(wrong.err.find("RETRY_COUNT"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(board.Path("")));
}

}  // namespace
}  // namespace logtally
