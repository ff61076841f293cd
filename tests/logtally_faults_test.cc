// The built program on boards with faults: devices that refuse to be
// written, a log that is a directory or vanishes, missing logs, hostile log
// bytes and the RETRY_COUNT values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "board_layout.h"
#include "program_test_support.h"

namespace logtally {
namespace {

// A board with the earlier bulletins of a previous run and one complete
// visit in logs/CALLER (one log) or logs/CALLER1 and logs/CALLER2 (two).
void LayOutOneVisitBoard(const ScratchBoard& board, bool twoLogs) {
  const std::string log =
      LoggedVisit("Pat Sample", "Anytown", "14:05", "14:31") + "**********\r\n";
  if (twoLogs) {
    LayOutBoard(board, BoardConfig("YES", "2"),
                {{"logs/CALLER1", log}, {"logs/CALLER2", log}});
  } else {
    LayOutBoard(board, BoardConfig("NO", "2"), {{"logs/CALLER", log}});
  }
  WriteEarlierBulletins(board);
}

void ExpectNoClosingLines(const ProgramRun& run) {
  EXPECT_EQ(run.out.find("DONE!"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("All done "), std::string::npos) << run.out;
}

// --- A bulletin on a device that is always full ---------------------------

struct FullBulletinCase {
  const char* what;
  std::string plainBulletin;
  std::string ansiBulletin;
};

void PrintTo(const FullBulletinCase& c, std::ostream* os) { *os << c.what; }

class FullBulletinTest : public testing::TestWithParam<FullBulletinCase> {};

// The WRITE report quotes the file named last (both bulletins are created
// before either is written, so that is the ANSI bulletin); the closing
// "Runtime error" line names the file whose write failed.
TEST_P(FullBulletinTest, ReportsTheFailedWriteAndEndsWithoutDone) {
  const FullBulletinCase& c = GetParam();
  ScratchBoard board;
  LayOutOneVisitBoard(board, false);
  board.Write("Logtally.CFG",
              BoardConfig("NO", "1", c.plainBulletin, c.ansiBulletin));
  ProgramRun run = RunProgram(board);
  EXPECT_NE(run.out.find(" DOS error ["), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("] on file [" + std::string(c.ansiBulletin) +
                         "] during [WRITE]\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Runtime error 255 at WRITE /dev/full.\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.exitCode, 124) << "the run was killed by its timeout";
  ExpectNoClosingLines(run);
}

INSTANTIATE_TEST_SUITE_P(
    LogtallyFaults, FullBulletinTest,
    testing::Values(FullBulletinCase{"PlainOnDevFull", "/dev/full", "BULL.ANS"},
                    FullBulletinCase{"AnsiOnDevFull", "BULL.TXT", "/dev/full"}),
    [](const testing::TestParamInfo<FullBulletinCase>& caseInfo) {
      return std::string(caseInfo.param.what);
    });

// --- Standard output that cannot be written -------------------------------

// The console only reports on the run: the logs are read and the bulletins
// replaced as usual, and the exit code then says that the console failed.
// --help and --version, whose text is all they do, end with that code too.
TEST(LogtallyFaultsTest, AConsoleThatCannotBeWrittenCostsNoBulletin) {
  int brokenPipe[2];
  ASSERT_EQ(pipe(brokenPipe), 0);
  close(brokenPipe[0]);
  struct Case {
    const char* what;
    std::string redirection;
    int dosError;
  };
  const Case cases[] = {
      {"standard output on a full device", ">/dev/full", 39},
      {"standard output closed", ">&-", 6},
      {"a pipe whose reader has gone", ">&" + std::to_string(brokenPipe[1]),
       109},
  };
  for (const Case& c : cases) {
    for (const std::string arguments : {"", "--help", "--version"}) {
      SCOPED_TRACE(std::string(c.what) + ", arguments \"" + arguments + "\"");
      ScratchBoard board;
      LayOutOneVisitBoard(board, true);
      ProgramRun run =
          RunProgram(board, arguments, "RETRY_COUNT=1", c.redirection);
      EXPECT_EQ(run.exitCode, 74) << run.err;
      if (!arguments.empty()) {
        ExpectEarlierBulletins(board);
        continue;
      }
      EXPECT_EQ(run.err,
                "logtally: the console could not be written (DOS error " +
                    std::to_string(c.dosError) +
                    "); the run went on without it\n");
      EXPECT_EQ(
          PlainBulletinRows(board.Read("BULL.TXT")),
          std::vector<std::string>{CallerRow("Pat Sample", "Anytown", 2, 54)});
      EXPECT_NE(board.Read("BULL.ANS"), kEarlierAnsi);
    }
  }
  close(brokenPipe[1]);
}

// A run that fails on the way keeps its own exit code, and its last line
// reaches standard error when the console cannot take it.
TEST(LogtallyFaultsTest, AFailedRunWithoutConsoleEndsWithItsOwnReport) {
  ScratchBoard board;
  LayOutOneVisitBoard(board, true);
  std::filesystem::remove(board.Path("logs/CALLER2"));
  ProgramRun run = RunProgram(board, "", "", ">/dev/full");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "Runtime error 002 at OPEN logs/CALLER2.\n");
  ExpectEarlierBulletins(board);
}

// --- A caller log that is a directory, under the RETRY_COUNT values -------

struct RetryCase {
  const char* what;
  std::string environment;
  int reports;
  std::string endLine;
  int exitCode;
};

void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.what; }

class RetryCountTest : public testing::TestWithParam<RetryCase> {};

// Each attempt to open the directory is refused at once; every refusal is
// reported and costs a pause of three seconds.
TEST_P(RetryCountTest, ReportsEachAttemptOnALogThatIsADirectory) {
  const RetryCase& c = GetParam();
  ScratchBoard board;
  LayOutOneVisitBoard(board, true);
  std::filesystem::remove(board.Path("logs/CALLER1"));
  std::filesystem::create_directory(board.Path("logs/CALLER1"));
  ProgramRun run = RunProgram(board, "", c.environment);
  EXPECT_EQ(CountOf(run.out,
                    " DOS error [ACCESS DENIED] on file "
                    "[logs/CALLER1] during [OPEN]\n"),
            c.reports)
      << run.out;
  EXPECT_EQ(CountOf(run.out, " DOS error ["), c.reports) << run.out;
  EXPECT_NE(run.out.find(c.endLine), std::string::npos) << run.out;
  EXPECT_EQ(run.exitCode, c.exitCode);
  ExpectNoClosingLines(run);
  ExpectEarlierBulletins(board);
}

// Unset, empty, 0 and words all mean 5 attempts; only one such case runs
// here, as it takes fifteen seconds (the others share its code path and are
// covered by the unit tests of the retry count).
INSTANTIATE_TEST_SUITE_P(
    LogtallyFaults, RetryCountTest,
    testing::Values(
        RetryCase{"Unset", "", 5, "Runtime error 255 at OPEN logs/CALLER1.\n",
                  255},
        RetryCase{"Two", "RETRY_COUNT=2", 2,
                  "Runtime error 255 at OPEN logs/CALLER1.\n", 255},
        RetryCase{"One", "RETRY_COUNT=1", 1,
                  "Runtime error 255 at OPEN logs/CALLER1.\n", 255},
        // No attempt at all: the configuration file is the first to fail.
        RetryCase{"MinusOne", "RETRY_COUNT=-1", 0,
                  "RETRY_COUNT is -1: no attempt is made to open or read a "
                  "file\nRuntime error 005 at OPEN Logtally.CFG.\n",
                  5}),
    [](const testing::TestParamInfo<RetryCase>& caseInfo) {
      return std::string(caseInfo.param.what);
    });

// RETRY_COUNT saturates at the 16-bit limits: any value above 32767 is
// 32767 attempts (a good run ends at once), any value below -32768 allows no
// attempt, and the run names RETRY_COUNT as given before the first open
// fails.
TEST(LogtallyFaultsTest, RetryCountSaturatesAtTheSixteenBitLimits) {
  struct Case {
    const char* value;
    int exitCode;
  };
  const Case cases[] = {{"65537", 0},      {"65536", 0},      {"40000", 0},
                        {"100000", 0},     {"4294967297", 0}, {"-40000", 5},
                        {"-4294967297", 5}};
  for (const Case& c : cases) {
    ScratchBoard board;
    LayOutOneVisitBoard(board, true);
    ProgramRun run =
        RunProgram(board, "", std::string("RETRY_COUNT=") + c.value);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.value << "\n" << run.out;
    if (c.exitCode == 5) {
      EXPECT_NE(run.out.find(std::string("RETRY_COUNT is ") + c.value +
                             ": no attempt is made to open or read a file\n"
                             "Runtime error 005 at OPEN Logtally.CFG.\n"),
                std::string::npos)
          << run.out;
    }
  }
}

// --- Logs that are missing when they are read -----------------------------

TEST(LogtallyFaultsTest, AMissingLaterLogEndsWithRuntimeError2AndNoReport) {
  ScratchBoard board;
  LayOutOneVisitBoard(board, true);
  board.Write("Logtally.CFG", BoardConfig("YES", "3"));
  std::filesystem::rename(board.Path("logs/CALLER2"),
                          board.Path("logs/CALLER3"));
  ProgramRun run = RunProgram(board);
  EXPECT_NE(run.out.find("Reading Caller log #1\nLine #"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Reading Caller log #2\n"
                         "Runtime error 002 at OPEN logs/CALLER2.\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find(" DOS error ["), std::string::npos) << run.out;
  EXPECT_EQ(run.exitCode, 2);
  ExpectNoClosingLines(run);
  ExpectEarlierBulletins(board);
}

// The first log is opened by the testing pass and again by the reading
// pass. A second process holds a write lock on its first byte, so the
// testing pass's first read is refused and the program pauses; in that
// pause the log is deleted and the lock released. The retried read finds
// the deleted file's bytes through the open handle, and the reading pass
// then finds no file.
TEST(LogtallyFaultsTest,
     ALogThatVanishesAfterTheTestingPassEndsWithRuntimeError2) {
  ScratchBoard board;
  LayOutOneVisitBoard(board, true);
  platform::LockHolder lock(board.Path("logs/CALLER1"),
                            platform::LockKind::kRecordWrite, 0, 1);
  ASSERT_TRUE(lock.Holding());
  BackgroundProgram program(board);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitForConsole(
      " DOS error [ACCESS DENIED] on file [logs/CALLER1] during [READ]\n"));
  std::filesystem::remove(board.Path("logs/CALLER1"));
  lock.Release();
  ProgramRun run = program.Wait();
  EXPECT_NE(run.out.find("TESTING Caller logs... DOS error [ACCESS DENIED] on "
                         "file [logs/CALLER1] during [READ]\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Reading Caller log #1\n"
                         "Runtime error 002 at OPEN logs/CALLER1.\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.exitCode, 2);
  ExpectNoClosingLines(run);
  ExpectEarlierBulletins(board);
}

// --- Hostile bytes in the caller log --------------------------------------

// The escape sequences of an ANSI bulletin that the program does not write
// itself: it writes the screen clear ESC [2J at the start and colour
// sequences ESC [ digits-and-semicolons m, nothing else.
std::vector<std::string> ForeignEscapes(const std::string& ansi) {
  std::vector<std::string> foreign;
  for (size_t at = ansi.find('\x1b'); at != std::string::npos;
       at = ansi.find('\x1b', at + 1)) {
    if (at == 0 && ansi.compare(0, 4, "\x1b[2J") == 0) continue;
    size_t end = at + 1;
    bool colour = end < ansi.size() && ansi[end] == '[';
    if (colour) {
      ++end;
      while (end < ansi.size() &&
             ((ansi[end] >= '0' && ansi[end] <= '9') || ansi[end] == ';')) {
        ++end;
      }
      colour = end < ansi.size() && ansi[end] == 'm';
    }
    if (!colour) foreign.push_back(ansi.substr(at, 12));
  }
  return foreign;
}

// The bytes below 32 and 127 in a bulletin, apart from those in `allowed`.
std::string ControlBytes(const std::string& bulletin,
                         const std::string& allowed) {
  std::string found;
  for (char c : bulletin) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 32 || byte == 127) && allowed.find(c) == std::string::npos) {
      found += c;
    }
  }
  return found;
}

struct HostileLogCase {
  const char* what;
  std::string (*log)();
  std::vector<std::string> rows;  // the plain bulletin's caller rows
  std::string totals;             // its totals line; empty: first caller
};

void PrintTo(const HostileLogCase& c, std::ostream* os) { *os << c.what; }

class HostileLogTest : public testing::TestWithParam<HostileLogCase> {};

// Two visits with the line end `lineEnd`, and a separator after them.
std::string TwoVisits(const std::string& lineEnd) {
  return LoggedVisit("Pat Sample", "Anytown", "14:05", "14:31", lineEnd) +
         LoggedVisit("Lee Other", "Elsewhere", "09:58", "10:07", lineEnd) +
         "**********" + lineEnd;
}

std::string NulBytesLog() {
  return LoggedVisit(std::string("Nul\0Name", 8), std::string("Nul\0Town", 8),
                     "14:05", "14:09") +
         std::string(2, '\0') + " activity " + std::string(1, '\0') + "\r\n" +
         "**********\r\n";
}

std::string HighBytesLog() {
  std::string every;
  for (int byte = 128; byte < 256; ++byte) every += static_cast<char>(byte);
  return LoggedVisit("J\x94rg M\x81ller", "K\x94ln \xdb\xb2\xb1\xb0", "14:05",
                     "14:31") +
         every + "\r\n" + every.substr(64) + "\r\n**********\r\n";
}

std::string EscapeSequencesLog() {
  return LoggedVisit("Evil\x1b[2JGuy", "\x1b]0;owned\x07Town\x1b[5m", "09:58",
                     "10:07") +
         "\x1b[2J\x1b]0;activity\x07\r\n**********\r\n";
}

// The logon line and an activity line are a megabyte long each; only the
// first 80 characters of a line are looked at.
std::string MegabyteLinesLog() {
  const std::string today = TodayStamp();
  std::string logon = today + " (14:05) Long Liner (A) Bigtown";
  logon.resize(80, ' ');
  logon += std::string(1 << 20, 'x');
  return "**********\r\n" + logon + "\r\n" + std::string(1 << 20, '=') +
         "\r\n" + today + " (14:34) Logoff\r\n**********\r\n";
}

std::string CarriageReturnsOnlyLog() { return TwoVisits("\r"); }

// No CR: each LF ends a line, as each CR does in the log above.
std::string LineFeedsOnlyLog() { return TwoVisits("\n"); }

// The byte 26 ends the log in the middle of a separator line: Lee's visit
// after it is not read, Pat's visit before it is followed by one more line.
std::string EndMarkInTheMiddleLog() {
  return LoggedVisit("Pat Sample", "Anytown", "14:05", "14:31") +
         "**********\x1a" +
         LoggedVisit("Lee Other", "Elsewhere", "09:58", "10:07") +
         "**********\r\n";
}

std::string MillionSeparatorLinesLog() {
  std::string log;
  log.reserve(12'000'000);
  for (int i = 0; i < 1'000'000; ++i) log += "**********\r\n";
  return log;
}

std::string MillionSeparatorsOnOneLineLog() {
  std::string log;
  log.reserve(10'000'000);
  for (int i = 0; i < 1'000'000; ++i) log += "**********";
  return log;
}

TEST_P(HostileLogTest, CountsWhatTheRecordRulesGiveAndKeepsControlBytesOut) {
  const HostileLogCase& c = GetParam();
  ScratchBoard board;
  LayOutOneVisitBoard(board, false);
  board.Write("logs/CALLER", c.log());
  ProgramRun run = RunProgram(board);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(
      run.out.find("DONE!\nAll done Sam Sysop, ready to load the board!\n"),
      std::string::npos)
      << run.out;

  const std::string plain = board.Read("BULL.TXT");
  const std::string ansi = board.Read("BULL.ANS");
  EXPECT_EQ(PlainBulletinRows(plain), c.rows);
  EXPECT_EQ(PlainTotalsLine(plain), c.totals);
  if (c.totals.empty()) {
    EXPECT_NE(plain.find("Congrats!  You are the first caller today!"),
              std::string::npos);
  }
  for (const std::string& row : c.rows) {
    EXPECT_NE(ansi.find(row), std::string::npos) << row;
  }
  EXPECT_EQ(ControlBytes(plain, "\r\n"), "");
  EXPECT_EQ(ControlBytes(ansi, "\r\n\x1b"), "");
  EXPECT_EQ(ForeignEscapes(ansi), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    LogtallyFaults, HostileLogTest,
    testing::Values(
        HostileLogCase{"NulBytes",
                       NulBytesLog,
                       {CallerRow("Nul Name", "Nul Town", 1, 5)},
                       "There has been a total of 1 call using 5 minutes!"},
        HostileLogCase{
            "Bytes128To255",
            HighBytesLog,
            {CallerRow("J\x94rg M\x81ller", "K\x94ln \xdb\xb2\xb1\xb0", 1, 27)},
            "There has been a total of 1 call using 27 minutes!"},
        HostileLogCase{"EscapeSequences",
                       EscapeSequencesLog,
                       {CallerRow("Evil [2JGuy", " ]0;owned Town [5m", 1, 10)},
                       "There has been a total of 1 call using 10 minutes!"},
        HostileLogCase{"MegabyteLines",
                       MegabyteLinesLog,
                       {CallerRow("Long Liner", "Bigtown", 1, 30)},
                       "There has been a total of 1 call using 30 minutes!"},
        HostileLogCase{"CarriageReturnsWithoutLineFeeds",
                       CarriageReturnsOnlyLog,
                       {CallerRow("Pat Sample", "Anytown", 1, 27),
                        CallerRow("Lee Other", "Elsewhere", 1, 10)},
                       "There has been a total of 2 calls using 37 minutes!"},
        HostileLogCase{"LineFeedsWithoutCarriageReturns",
                       LineFeedsOnlyLog,
                       {CallerRow("Pat Sample", "Anytown", 1, 27),
                        CallerRow("Lee Other", "Elsewhere", 1, 10)},
                       "There has been a total of 2 calls using 37 minutes!"},
        HostileLogCase{"EndMarkInTheMiddle",
                       EndMarkInTheMiddleLog,
                       {CallerRow("Pat Sample", "Anytown", 1, 27)},
                       "There has been a total of 1 call using 27 minutes!"},
        HostileLogCase{
            "AMillionSeparatorLines", MillionSeparatorLinesLog, {}, ""},
        HostileLogCase{"AMillionSeparatorsOnOneLine",
                       MillionSeparatorsOnOneLineLog,
                       {},
                       ""}),
    [](const testing::TestParamInfo<HostileLogCase>& caseInfo) {
      return std::string(caseInfo.param.what);
    });

}  // namespace
}  // namespace logtally
