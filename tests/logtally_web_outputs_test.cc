// The built program with --html FILE and --json FILE: today's callers as a
// web page and as JSON, replaced with the bulletins, all or none.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "board_layout.h"
#include "program_test_support.h"

namespace logtally {
namespace {

// Runs the built program on scratch boards that already hold the outputs of an earlier run, then
// compares the files byte for byte. Each test lays out its own board, runs the program with web
// options and checks the exit code, the console text and the files. A successful run is measured
// against a second board run without the options. The refused, failed and check-only runs must
// leave the earlier bytes in place, which is why those bytes are constants shared by layout and
// check.
const std::string kEarlierHtml = "<p>earlier page</p>\n";
const std::string kEarlierJson = "{\"earlier\": true}\n";

// Pat Sample calls in both logs, Lee Other in the second; the outputs of
// an earlier run lie beside them, the page in a directory of its own.
void LayOutWebBoard(const ScratchBoard& board) {
  board.Write("Logtally.CFG", BoardConfig("YES", "2"));
  // Both the logon and the logoff minute count: 14:05 to 14:31 gives 27 and 15:00 to 15:09 gives
  // 10, so Pat Sample has 37 minutes over two logs. Lee Other's 09:58 to 10:07 gives 10, which
  // makes the total 47. Changing a time here changes the rows and totals expected below.
  board.Write("logs/CALLER1",
              LoggedVisit("Pat Sample", "Anytown", "14:05", "14:31") +
                  "**********\r\n");
  board.Write("logs/CALLER2",
              LoggedVisit("Pat Sample", "Anytown", "15:00", "15:09") +
                  LoggedVisit("Lee Other", "Elsewhere", "09:58", "10:07") +
                  "**********\r\n");
  WriteEarlierBulletins(board);
  // Write creates www as well, so the page's directory exists before the program runs.
  board.Write("www/today.html", kEarlierHtml);
  board.Write("today.json", kEarlierJson);
}

void ExpectEarlierWebOutputs(const ScratchBoard& board) {
  ExpectEarlierBulletins(board);
  EXPECT_EQ(board.Read("www/today.html"), kEarlierHtml);
  EXPECT_EQ(board.Read("today.json"), kEarlierJson);
}

// Relative names work because ProgramCommand changes into the board directory before it starts the
// program.
const char kWebOptions[] = "--html www/today.html --json today.json";

TEST(LogtallyWebOutputsTest, RunWritesThePageAndTheListBesideTheBulletins) {
  ScratchBoard plainBoard;
  LayOutWebBoard(plainBoard);
  ProgramRun withoutWeb = RunProgram(plainBoard);
  ASSERT_EQ(withoutWeb.exitCode, 0) << withoutWeb.out;

  ScratchBoard board;
  LayOutWebBoard(board);
  // Taken after the layout, when all four outputs already exist, so an equal set after the run
  // means that no extra file stayed behind. CollectRun removes .out and .err, which would
  // otherwise differ.
  const std::set<std::string> before = BoardEntries(board);
  ProgramRun run = RunProgram(board, kWebOptions);

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // The web options add nothing to the console text of an ordinary run.
  EXPECT_EQ(run.out, withoutWeb.out);
  EXPECT_EQ(board.Read("BULL.TXT"), plainBoard.Read("BULL.TXT"));
  EXPECT_EQ(board.Read("BULL.ANS"), plainBoard.Read("BULL.ANS"));
  EXPECT_EQ(BoardEntries(board), before);
  EXPECT_EQ(board.Read("today.json"),
            "{\n"
            "  \"board\": \"The Board\",\n"
            "  \"date\": \"" +
                TodayStamp() +
                "\",\n"
                "  \"callers\": [\n"
                "    {\"name\": \"Pat Sample\", \"place\": \"Anytown\", "
                "\"calls\": 2, \"minutes\": 37},\n"
                "    {\"name\": \"Lee Other\", \"place\": \"Elsewhere\", "
                "\"calls\": 1, \"minutes\": 10}\n"
                "  ],\n"
                "  \"totals\": {\"callers\": 2, \"calls\": 3, \"minutes\": "
                "47}\n"
                "}\n");
  const std::string page = board.Read("www/today.html");
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // page begins.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u) << page;
  EXPECT_NE(page.find("<span class=\"c37\">" +
                      CallerRow("Pat Sample", "Anytown", 2, 37) + "</span>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<span class=\"c36\">" +
                      CallerRow("Lee Other", "Elsewhere", 1, 10) + "</span>"),
            std::string::npos)
      << page;
}

// Whatever step fails, the page and the list stay as they were with the
// bulletins: a missing log, a page whose directory is missing.
TEST(LogtallyWebOutputsTest, FailedRunLeavesEveryEarlierOutput) {
  ScratchBoard board;
  LayOutWebBoard(board);
  // CALLER1 stays readable, so the run has one good log and must still replace nothing.
  std::filesystem::remove(board.Path("logs/CALLER2"));
  const std::set<std::string> before = BoardEntries(board);
  ProgramRun missingLog = RunProgram(board, kWebOptions);
  EXPECT_EQ(missingLog.exitCode, 2) << missingLog.out;
  ExpectEarlierWebOutputs(board);
  EXPECT_EQ(BoardEntries(board), before);

  // A fresh board with both logs, so that the missing directory is the only cause of failure.
  ScratchBoard noDirectory;
  LayOutWebBoard(noDirectory);
  const std::set<std::string> entries = BoardEntries(noDirectory);
  // The list could be written here; it must stay old because the page cannot be.
  ProgramRun run =
      RunProgram(noDirectory, "--json today.json --html gone/today.html");
  EXPECT_NE(run.exitCode, 0) << run.out;
  EXPECT_NE(run.exitCode, 74) << run.out;
  EXPECT_NE(run.out.find("gone/today.html"), std::string::npos) << run.out;
  ExpectEarlierWebOutputs(noDirectory);
  EXPECT_EQ(BoardEntries(noDirectory), entries);
}

TEST(LogtallyWebOutputsTest, FileThatIsABulletinIsRefusedNamingTheOption) {
  ScratchBoard board;
  LayOutWebBoard(board);
  // The lower-case spelling must still match BULL.ANS, and the message quotes each name as its own
  // source spells it.
  ProgramRun run = RunProgram(board, "--html www/today.html --json bull.ans");
  EXPECT_EQ(run.exitCode, 78);
  EXPECT_NE(run.out.find("Option --json: \"bull.ans\" and Logtally.CFG line 7 "
                         "\"BULL.ANS\" are one file: each output needs a "
                         "file of its own\n"),
            std::string::npos)
      << run.out;
  ExpectEarlierWebOutputs(board);
}

// The list's name is a link to the page's name, which does not exist yet.
TEST(LogtallyWebOutputsTest, FileThatLinksToTheOthersNewFileIsRefused) {
  ScratchBoard board;
  LayOutWebBoard(board);
  // The relative target resolves beside the link, so both options lead to new.html in the board
  // although neither name opens an existing file.
  std::filesystem::create_symlink("new.html", board.Path("list.json"));
  ProgramRun run = RunProgram(board, "--html new.html --json list.json");
  EXPECT_EQ(run.exitCode, 78) << run.out;
  EXPECT_NE(run.out.find("Option --json: \"list.json\" and --html "
                         "\"new.html\" are one file"),
            std::string::npos)
      << run.out;
  // Nothing may be created through either name before the refusal.
  EXPECT_FALSE(std::filesystem::exists(board.Path("new.html")));
  ExpectEarlierWebOutputs(board);
}

TEST(LogtallyWebOutputsTest, CheckNamesThePageAndTheListAndWritesNeither) {
  ScratchBoard board;
  LayOutWebBoard(board);
  const std::set<std::string> before = BoardEntries(board);
  ProgramRun run = RunProgram(board, std::string("--check ") + kWebOptions);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  // One search string over four lines also fixes their order and that nothing stands between them.
  EXPECT_NE(run.out.find("The ANSI bulletin would go to BULL.ANS\n"
                         "The HTML page would go to www/today.html\n"
                         "The JSON list would go to today.json\n"
                         "The plain bulletin would read:\n"),
            std::string::npos)
      << run.out;
  ExpectEarlierWebOutputs(board);
  EXPECT_EQ(BoardEntries(board), before);
}

}  // namespace
}  // namespace logtally
