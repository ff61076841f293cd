// The built program beside other nodes of the board: real second processes
// that lock a caller log, append to it while it is read, or keep a bulletin
// open while it is rewritten.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "board_layout.h"
#include "other_nodes.h"
#include "program_test_support.h"

namespace logtally {
namespace {

using platform::LockHolder;
using platform::LockKind;

// Two logs: Pat Sample calls once in each, Lee Other and Kim Third once.
void LayOutTwoLogBoard(const ScratchBoard& board) {
  LayOutBoard(board, BoardConfig("YES", "2"),
              {{"logs/CALLER1",
                LoggedVisit("Pat Sample", "Anytown", "14:05", "14:31") +
                    LoggedVisit("Lee Other", "Elsewhere", "09:58", "10:07") +
                    "**********\r\n"},
               {"logs/CALLER2",
                LoggedVisit("Pat Sample", "Othertown", "11:00", "11:05") +
                    LoggedVisit("Kim Third", "Thirdtown", "12:00", "12:09") +
                    "**********\r\n"}});
  WriteEarlierBulletins(board);
}

const std::vector<std::string> kTwoLogRows = {
    CallerRow("Pat Sample", "Anytown", 2, 33),
    CallerRow("Lee Other", "Elsewhere", 1, 10),
    CallerRow("Kim Third", "Thirdtown", 1, 10)};
const std::string kTwoLogTotals =
    "There has been a total of 4 calls using 53 minutes!";

const std::string kLockedSecondLog =
    " DOS error [ACCESS DENIED] on file [logs/CALLER2] during [OPEN]\n";

TEST(LogtallySharingTest, WaitsOutAnExclusiveLockOfAFewSecondsOnACallerLog) {
  ScratchBoard board;
  LayOutTwoLogBoard(board);
  LockHolder lock(board.Path("logs/CALLER2"), LockKind::kFlockExclusive);
  ASSERT_TRUE(lock.Holding());
  const auto taken = std::chrono::steady_clock::now();
  BackgroundProgram program(board);
  ASSERT_TRUE(program.Started());
  // Held for four seconds, and at least until the program has met it once.
  EXPECT_TRUE(program.WaitForConsole(kLockedSecondLog));
  std::this_thread::sleep_until(taken + std::chrono::seconds(4));
  lock.Release();
  ProgramRun run = program.Wait();

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const int reports = CountOf(run.out, kLockedSecondLog);
  EXPECT_GE(reports, 1) << run.out;
  EXPECT_LE(reports, 2) << run.out;
  EXPECT_EQ(CountOf(run.out, " DOS error ["), reports) << run.out;
  EXPECT_NE(run.out.find("DONE!\nAll done Sam Sysop"), std::string::npos)
      << run.out;
  const std::string plain = board.Read("BULL.TXT");
  EXPECT_EQ(PlainBulletinRows(plain), kTwoLogRows);
  EXPECT_EQ(PlainTotalsLine(plain), kTwoLogTotals);
}

// A whole-file POSIX record write lock that outlasts both attempts: the
// program gives up on the second log and leaves the bulletins alone.
TEST(LogtallySharingTest, GivesUpOnALockHeldLongerThanAllAttempts) {
  ScratchBoard board;
  LayOutTwoLogBoard(board);
  LockHolder lock(board.Path("logs/CALLER2"), LockKind::kRecordWrite);
  ASSERT_TRUE(lock.Holding());
  ProgramRun run = RunProgram(board, "", "RETRY_COUNT=2");
  lock.Release();

  EXPECT_EQ(CountOf(run.out, kLockedSecondLog), 2) << run.out;
  EXPECT_EQ(CountOf(run.out, " DOS error ["), 2) << run.out;
  EXPECT_NE(run.out.find("Runtime error 255 at OPEN logs/CALLER2.\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.out.find("DONE!"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("All done "), std::string::npos) << run.out;
  ExpectEarlierBulletins(board);
}

// The totals line for `calls` calls of `minutes` minutes in all.
std::string TotalsLine(int calls, int minutes) {
  auto amount = [](int value, const std::string& word) {
    return std::to_string(value) + " " + word + (value == 1 ? "" : "s");
  };
  std::string line =
      "There has been a total of " + amount(calls, "call") + " using ";
  if (minutes < 60) return line + amount(minutes, "minute") + "!";
  return line + amount(minutes / 60, "hour") + " and " +
         amount(minutes % 60, "minute") + "! ";
}

// One run beside two nodes that append whole visits. Checks that every
// counted visit is whole (each appender's row has the minutes of that many
// visits of its fixed length) and sets `appendedDuringTheRun` to the number
// of counted visits that arrived after the run had started.
void RunBesideAppendingNodes(int& appendedDuringTheRun) {
  appendedDuringTheRun = 0;
  ScratchBoard board;
  board.Write("Logtally.CFG", BoardConfig("NO", "1"));
  // Two million separators after one visit keep the program reading for a
  // while: the appended visits arrive during the run.
  std::string log = LoggedVisit("Base Caller", "Basetown", "08:00", "08:02");
  log.reserve(log.size() + 24'000'000);
  for (int i = 0; i < 2'000'000; ++i) log += "**********\r\n";
  board.Write("logs/CALLER", log);
  const std::string path = board.Path("logs/CALLER");

  struct Node {
    std::string name;
    int minutes;
    std::string visit;
  };
  const Node nodes[] = {
      {"Appender 1", 5,
       LoggedVisit("Appender 1", "Node one", "10:00", "10:04")},
      {"Appender 2", 7,
       LoggedVisit("Appender 2", "Node two", "11:00", "11:06")},
  };
  Appender first(path, nodes[0].visit, 50'000);
  Appender second(path, nodes[1].visit, 50'000);
  // Both nodes are appending before the program starts.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::filesystem::file_size(path) <
             log.size() + 4 * nodes[0].visit.size() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto sizeAtStart =
      static_cast<size_t>(std::filesystem::file_size(path));
  ProgramRun run = RunProgram(board);
  EXPECT_EQ(first.Stop(), 0);
  EXPECT_EQ(second.Stop(), 0);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

  const std::string finalLog = board.Read("logs/CALLER");
  const std::string before = finalLog.substr(0, sizeAtStart);
  const int appendedBefore = CountOf(before, ") Appender ");
  const int appendedInAll = CountOf(finalLog, ") Appender ");

  const std::string plain = board.Read("BULL.TXT");
  const std::vector<std::string> rows = PlainBulletinRows(plain);
  ASSERT_FALSE(rows.empty()) << plain;
  EXPECT_EQ(rows[0], CallerRow("Base Caller", "Basetown", 1, 3));
  int calls = 1;
  int minutes = 3;
  for (size_t i = 1; i < rows.size(); ++i) {
    const Node* node = nullptr;
    for (const Node& candidate : nodes) {
      if (rows[i].rfind(candidate.name + " ", 0) == 0) node = &candidate;
    }
    ASSERT_NE(node, nullptr) << "a row of no appender: " << rows[i];
    int rowCalls = 0;
    int rowMinutes = 0;
    ASSERT_EQ(
        std::sscanf(rows[i].c_str() + 52, "%d %*s %d", &rowCalls, &rowMinutes),
        2)
        << rows[i];
    EXPECT_EQ(rowMinutes, rowCalls * node->minutes) << rows[i];
    calls += rowCalls;
    minutes += rowMinutes;
  }
  EXPECT_LE(rows.size(), 3u) << plain;
  EXPECT_EQ(PlainTotalsLine(plain), TotalsLine(calls, minutes));
  // Visits appended after the start were read, and the last visit of the
  // log (with nothing after it) never counts.
  EXPECT_LT(calls - 1, appendedInAll);
  appendedDuringTheRun = calls - 1 - appendedBefore;
}

TEST(LogtallySharingTest, CountsOnlyWholeVisitsAppendedWhileItReads) {
  // On a busy machine the run may end before a node's next visit lands;
  // such a round shows nothing of reading while others append, so it is
  // run again.
  int appendedDuringTheRun = 0;
  for (int round = 0; round < 3 && appendedDuringTheRun == 0; ++round) {
    RunBesideAppendingNodes(appendedDuringTheRun);
    if (HasFailure()) return;
  }
  EXPECT_GT(appendedDuringTheRun, 0) << "the appending ended too early";
}

TEST(LogtallySharingTest, RewritesBulletinsThatAnotherNodeHoldsOpenForReading) {
  ScratchBoard board;
  LayOutTwoLogBoard(board);
  // Earlier bulletins longer than the new ones: no byte of them may remain.
  std::string earlier;
  for (int i = 0; i < 500; ++i) earlier += "earlier bulletin line\r\n";
  board.Write("BULL.TXT", earlier);
  board.Write("BULL.ANS", earlier);
  Reader reader({board.Path("BULL.TXT"), board.Path("BULL.ANS")});
  ASSERT_TRUE(reader.Reading());
  ProgramRun run = RunProgram(board);
  reader.Release();

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find(" DOS error ["), std::string::npos) << run.out;
  const std::string credits =
      " Logtally brought to you by " LOGTALLY_CREDIT_AUTHOR
      " SysOp " LOGTALLY_CREDIT_BOARD "  " LOGTALLY_CREDIT_PHONE "\r\n";
  const std::string plain = board.Read("BULL.TXT");
  EXPECT_EQ(PlainBulletinRows(plain), kTwoLogRows);
  EXPECT_EQ(PlainTotalsLine(plain), kTwoLogTotals);
  ASSERT_GE(plain.size(), credits.size());
  EXPECT_EQ(plain.substr(plain.size() - credits.size()), credits);
  EXPECT_EQ(plain.find("earlier"), std::string::npos);
  const std::string ansi = board.Read("BULL.ANS");
  EXPECT_EQ(ansi.rfind("\x1b[2J", 0), 0u);
  for (const std::string& row : kTwoLogRows) {
    EXPECT_NE(ansi.find(row), std::string::npos) << row;
  }
  EXPECT_EQ(ansi.find("earlier"), std::string::npos);
  const std::string phone = LOGTALLY_CREDIT_PHONE "\r\n";
  ASSERT_GE(ansi.size(), phone.size());
  EXPECT_EQ(ansi.substr(ansi.size() - phone.size()), phone);
}

}  // namespace
}  // namespace logtally
