// The built program replacing the bulletins of a board as it is really kept:
// links and modes kept, faults and signals while the bulletins are written,
// nodes that view the bulletins or run at the same moment, and a log that
// another node locks while it is read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board_layout.h"
#include "program_test_support.h"
#include "testing/test_text.h"

namespace logtally {
namespace {

namespace fs = std::filesystem;
using platform::LockHolder;
using platform::LockKind;

// stat follows a link, so for a linked bulletin this is the target's mode. The mask 07777 drops
// the file type and keeps the set-id and sticky bits. A failed stat gives 0, so a missing bulletin
// cannot pass for one with mode 0640.
mode_t PermissionsOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// --- What the replacement keeps ------------------------------------------

TEST(BoardTest, ABulletinThatIsALinkStaysALinkAndItsTargetIsReplaced) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  // create_symlink throws when the name is taken, so the regular file has to go first.
  fs::remove(board.Path("BULL.TXT"));
  board.Write("shown/PLAIN.TXT", kEarlierPlain);
  // A relative target is resolved from the directory that holds the link, not from the test's
  // working directory.
  fs::create_symlink("shown/PLAIN.TXT", board.Path("BULL.TXT"));
  ProgramRun run = RunProgram(board);

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // is_symlink looks at the name itself: a new file renamed over BULL.TXT would fail here even if
  // its bytes were right.
  ASSERT_TRUE(fs::is_symlink(board.Path("BULL.TXT")));
  EXPECT_EQ(fs::read_symlink(board.Path("BULL.TXT")), "shown/PLAIN.TXT");
  ExpectTwoVisitBulletin(board.Read("shown/PLAIN.TXT"));
}

TEST(BoardTest, TheReplacementKeepsTheModeAndANewBulletinGetsTheUsualOne) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  ASSERT_EQ(chmod(board.Path("BULL.ANS").c_str(), 0640), 0);
  fs::remove(board.Path("BULL.TXT"));
  // The mask can only be read by setting one, so the second call puts it back before the program
  // inherits it. With a mask of 022, the new bulletin is expected to have 0666 & ~022 = 0644.
  const mode_t mask = umask(0);
  umask(mask);
  ProgramRun run = RunProgram(board);

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // Without this, a bulletin that was never rewritten would pass the mode check below.
  EXPECT_NE(board.Read("BULL.ANS"), kEarlierAnsi);
  EXPECT_EQ(PermissionsOf(board.Path("BULL.ANS")), 0640u);
  ExpectTwoVisitBulletin(board.Read("BULL.TXT"));
  EXPECT_EQ(PermissionsOf(board.Path("BULL.TXT")), 0666u & ~mask);
}

TEST(BoardTest, DevNullAsABulletinSwitchesItOffAndIsNeverReplaced) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  board.Write("Logtally.CFG",
              Joined(ConfigFields("logs/", "/dev/null"), "\r\n"));
  ProgramRun run = RunProgram(board);

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // A rename over the device would leave a regular file there, which a run with enough rights
  // could do.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_NE(board.Read("BULL.ANS"), kEarlierAnsi);
  EXPECT_EQ(board.Read("BULL.TXT"), kEarlierPlain);
}

// --- Faults while the bulletins are written --------------------------------

// Sixty callers, so that each bulletin is longer than 2 KiB.
std::string SixtyCallerLog() {
  std::string log;
  for (int i = 0; i < 60; ++i) {
    // Each caller has a name of its own, so the visits are not added up in one row. Sixty rows of
    // 74 columns plus CR LF would come to 4560 bytes.
    log += LoggedVisit("Caller " + std::to_string(i), "Town", "10:00", "10:09");
  }
  return log + "**********\r\n";
}

TEST(BoardTest, AFileSizeLimitLeavesBothEarlierBulletinsAndNoNewFile) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  board.Write("logs/CALLER", SixtyCallerLog());
  // Taken once the board is complete, so that a temporary file left by the run shows as a
  // difference. CollectRun removes .out and .err before the comparison.
  const std::set<std::string> before = BoardEntries(board);
  // /bin/sh counts the limit in 512-byte blocks: 2 KiB, enough for the
  // console but not for a bulletin.
  const std::string command = "ulimit -f 4 && " + ProgramCommand(board, "", "");
  // The limit is set in the shell that system() starts and passes on to the program; the test
  // process keeps its own.
  ProgramRun run = CollectRun(board, std::system(command.c_str()));

  // Writing past the limit raises SIGXFSZ, which by default ends a process. Exit code 255 with a
  // report at WRITE shows that the program met the limit as a failed write instead.
  EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
  EXPECT_NE(run.out.find("during [WRITE]"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("DONE!"), std::string::npos) << run.out;
  ExpectEarlierBulletins(board);
  EXPECT_EQ(BoardEntries(board), before);
}

TEST(BoardTest, AFullDeviceForOneBulletinLeavesTheOtherAsItWas) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  // /dev/full can be opened, but each write to it fails with ENOSPC. Nothing hinders the plain
  // bulletin, so its earlier text stays only if a failure of one holds back both.
  board.Write("Logtally.CFG",
              Joined(ConfigFields("logs/", "BULL.TXT", "/dev/full"), "\r\n"));
  const std::set<std::string> before = BoardEntries(board);
  ProgramRun run = RunProgram(board);

  EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
  EXPECT_EQ(board.Read("BULL.TXT"), kEarlierPlain);
  EXPECT_EQ(BoardEntries(board), before);
}

// --- Other nodes viewing a bulletin ----------------------------------------

struct ViewerCase {
  const char* what;
  std::string bulletin;
  LockKind lock;
};

// googletest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ViewerCase& c, std::ostream* os) { *os << c.what; }

class ViewedBulletinTest : public testing::TestWithParam<ViewerCase> {};

TEST_P(ViewedBulletinTest, IsReplacedOnceTheViewerLetsGo) {
  const ViewerCase& c = GetParam();
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  LockHolder viewer(board.Path(c.bulletin), c.lock);
  ASSERT_TRUE(viewer.Holding());
  // The four seconds count from here, so the time spent waiting for the report is part of them. If
  // that wait takes longer, sleep_until returns at once.
  const auto taken = std::chrono::steady_clock::now();
  BackgroundProgram program(board);
  ASSERT_TRUE(program.Started());
  const std::string report = " DOS error [ACCESS DENIED] on file [" +
                             c.bulletin + "] during [CREAT]\n";
  EXPECT_TRUE(program.WaitForConsole(report));
  std::this_thread::sleep_until(taken + std::chrono::seconds(4));
  // Must come before Wait, or the program would go on meeting the lock while the test waits for
  // its end.
  viewer.Release();
  ProgramRun run = program.Wait();

  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const int reports = CountOf(run.out, report);
  EXPECT_GE(reports, 1) << run.out;
  EXPECT_LE(reports, 2) << run.out;
  // The total equals the count of the expected report, so no other file or operation failed.
  EXPECT_EQ(CountOf(run.out, " DOS error ["), reports) << run.out;
  ExpectTwoVisitBulletin(board.Read("BULL.TXT"));
  EXPECT_NE(board.Read("BULL.ANS"), kEarlierAnsi);
}

INSTANTIATE_TEST_SUITE_P(
    BoardTest, ViewedBulletinTest,
    testing::Values(ViewerCase{"PlainUnderFlockShared", "BULL.TXT",
                               LockKind::kFlockShared},
                    ViewerCase{"AnsiUnderRecordReadLock", "BULL.ANS",
                               LockKind::kRecordRead}),
    CaseName<ViewerCase>);

TEST(BoardTest, AViewerWhoStaysPastAllAttemptsLeavesBothEarlierBulletins) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  const std::set<std::string> before = BoardEntries(board);
  LockHolder viewer(board.Path("BULL.ANS"), LockKind::kFlockShared);
  ASSERT_TRUE(viewer.Holding());
  // RunProgram returns only when the run is over, so the lock outlasts both attempts, and each of
  // them leaves one report.
  ProgramRun run = RunProgram(board, "", "RETRY_COUNT=2");
  viewer.Release();

  const std::string report =
      " DOS error [ACCESS DENIED] on file [BULL.ANS] during [CREAT]\n";
  EXPECT_EQ(CountOf(run.out, report), 2) << run.out;
  EXPECT_EQ(CountOf(run.out, " DOS error ["), 2) << run.out;
  EXPECT_NE(run.out.find("Runtime error 255 at "), std::string::npos)
      << run.out;
  EXPECT_EQ(run.exitCode, 255);
  ExpectEarlierBulletins(board);
  EXPECT_EQ(BoardEntries(board), before);
}

TEST(BoardTest, SigtermWhileABulletinCreateIsRetriedRemovesWhatTheRunMade) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  const std::set<std::string> before = BoardEntries(board);
  LockHolder viewer(board.Path("BULL.ANS"), LockKind::kFlockShared);
  ASSERT_TRUE(viewer.Holding());
  BackgroundProgram program(board);
  ASSERT_TRUE(program.Started());
  // The signal must arrive after the program has met the lock; sent earlier, it could end the run
  // before there was anything to remove.
  ASSERT_TRUE(program.WaitForConsole("on file [BULL.ANS] during [CREAT]"));
  program.Signal(SIGTERM);
  ProgramRun run = program.Wait();
  // Released only after the run has ended, so the program cannot get the lock and finish normally.
  viewer.Release();

  // SIGTERM is 15, so 143 is expected. CollectRun would give -1 if the waited-for process had
  // itself been killed by the signal.
  EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.out << run.err;
  ExpectEarlierBulletins(board);
  EXPECT_EQ(BoardEntries(board), before);
}

// --- Nodes that run at once ------------------------------------------------

TEST(BoardTest, TwoRunsStartedTogetherBothSucceedEveryTime) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  const std::set<std::string> before = BoardEntries(board);
  // Both runs start from one shell at the same moment; each keeps its
  // console and exit code in files of its own.
  const std::string run = "timeout -k 5 60 env -u RETRY_COUNT " LOGTALLY_RUNNER
                          " '" LOGTALLY_BINARY "' </dev/null";
  // Each background group changes directory for itself, as a cd in one does not reach the other. A
  // plain wait returns 0 whatever the runs returned, so their exit codes are read from the files.
  const std::string command =
      "cd '" + board.Path("") + "' && { " + run + " >.out1 2>.err1; echo $? >" +
      ".out1.code; } & { cd '" + board.Path("") + "' && " + run +
      " >.out2 2>.err2; echo $? >.out2.code; } & wait";
  for (int round = 0; round < 40; ++round) {
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* which : {"1", "2"}) {
      const std::string out = board.Read(std::string(".out") + which);
      ASSERT_EQ(board.Read(std::string(".out") + which + ".code"), "0\n")
          << "round " << round << ": " << out;
      ASSERT_EQ(out.find(" DOS error ["), std::string::npos)
          << "round " << round << ": " << out;
    }
    ExpectTwoVisitBulletin(board.Read("BULL.TXT"));
    ASSERT_EQ(BoardEntries(board), before) << "round " << round;
  }
}

TEST(BoardTest, AReaderInALoopSeesOnlyWholeBulletins) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  std::atomic<bool> stop{false};
  // Needs no lock: only the reader thread touches it until join, and the test reads it afterwards.
  std::vector<std::string> seen;
  std::thread reader([&] {
    while (!stop) {
      std::string bytes = board.Read("BULL.TXT");
      // Only a change from the last content is stored, which keeps the list short however often
      // the loop turns.
      if (seen.empty() || seen.back() != bytes) seen.push_back(bytes);
    }
  });
  int runs = 0;
  for (; runs < 15; ++runs) {
    // Leaves the loop instead of asserting: a return from the test here would destroy a thread not
    // yet joined, which ends the whole test process.
    if (RunProgram(board).exitCode != 0) break;
  }
  stop = true;
  reader.join();

  EXPECT_EQ(runs, 15);
  const std::string latest = board.Read("BULL.TXT");
  ExpectTwoVisitBulletin(latest);
  for (const std::string& bytes : seen) {
    // Each run reads the same log, so only two contents are allowed: the earlier bulletin and the
    // final one. An empty or partly written file matches neither.
    EXPECT_TRUE(bytes == kEarlierPlain || bytes == latest)
        << "a reader saw " << bytes.size() << " bytes:\n"
        << bytes;
  }
}

// --- A failed read --------------------------------------------------------

TEST(BoardTest, ALockedRangeInTheMiddleOfALogEndsWithOneReportAtRead) {
  ScratchBoard board;
  LayOutTwoVisitBoard(board);
  std::string log;
  // A visit takes 12 + 41 + 25 = 78 bytes, so the loop stops after 3847 visits, at 300066 bytes.
  // The lock at 150000 is thus far from both ends, and the program can open the log and start
  // reading before it meets it.
  while (log.size() < 300000) {
    log += LoggedVisit("Pat Sample", "Anytown", "14:05", "14:31");
  }
  board.Write("logs/CALLER", log + "**********\r\n");
  LockHolder lock(board.Path("logs/CALLER"), LockKind::kRecordWrite, 150000,
                  100);
  ASSERT_TRUE(lock.Holding());
  // With a single attempt, the failed read is reported once and the run gives up.
  ProgramRun run = RunProgram(board, "", "RETRY_COUNT=1");
  lock.Release();

  EXPECT_EQ(CountOf(run.out,
                    " DOS error [ACCESS DENIED] on file "
                    "[logs/CALLER] during [READ]\n"),
            1)
      << run.out;
  EXPECT_EQ(CountOf(run.out, " DOS error ["), 1) << run.out;
  EXPECT_NE(run.out.find("Runtime error 255 at READ logs/CALLER.\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.exitCode, 255);
  ExpectEarlierBulletins(board);
}

}  // namespace
}  // namespace logtally
