// The built program stopped at each step of replacing the two bulletins:
// strace makes each occurrence of a commit system call fail or brings a
// handled signal there. Many runs at once beside a node that appends to the
// log. Afterwards the bulletins are both the earlier ones or both new ones.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board_layout.h"
#include "program_test_support.h"

namespace logtally {
namespace {

// The spellings of each step's system call; the program uses one of them,
// as its C library chooses. "?" lets strace pass over a name that the
// machine's system calls lack.
struct CommitStep {
  const char* what;
  std::vector<std::string> calls;
};

const CommitStep kSync{"Sync", {"fsync", "fdatasync"}};
const CommitStep kLink{"Link", {"link", "linkat"}};
const CommitStep kRename{"Rename", {"rename", "renameat", "renameat2"}};
const CommitStep kUnlink{"Unlink", {"unlink", "unlinkat"}};
const CommitStep kFlock{"Flock", {"flock"}};
const CommitStep kWrite{"Write", {"pwrite64", "pwrite"}};

std::string CallList(const std::vector<std::string>& calls) {
  std::string list;
  for (const std::string& call : calls)
    list += (list.empty() ? "?" : ",?") + call;
  return list;
}

// The strace command line that runs the program with `expression`. A
// sanitized build's leak checker cannot work under ptrace: it is left off.
std::string Strace(const std::string& expression,
                   const std::string& trace = "/dev/null") {
  return "ASAN_OPTIONS=detect_leaks=0 strace -f -o " + trace + " -e '" +
         expression + "'";
}

// Why strace cannot run the program here; empty when it can.
std::string WhyNoStrace() {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) {
    return "strace is not installed";
  }
  if (std::system((Strace("trace=none") + " true 2>/dev/null").c_str()) != 0) {
    return "strace may not trace processes here (ptrace is not permitted)";
  }
  return "";
}

// --- The board ------------------------------------------------------------

// The totals line of either bulletin, colour escapes left out, up to its
// exclamation mark; empty when there is none.
std::string TotalsLine(const std::string& bulletin) {
  std::string text;
  for (size_t i = 0; i < bulletin.size(); ++i) {
    if (bulletin[i] != '\x1b') {
      text += bulletin[i];
      continue;
    }
    // An escape sequence: ESC [, digits and semicolons, then one letter.
    i = bulletin.find_first_not_of("[0123456789;", i + 1);
    if (i == std::string::npos) break;
  }
  const size_t at = text.find("There has been a total of ");
  if (at == std::string::npos) return "";
  return text.substr(at, text.find('!', at) + 1 - at);
}

// The system call that a line of strace's trace ("812 rename(...") names;
// empty for any other line.
std::string CallName(const std::string& line) {
  const size_t digits = line.find_first_not_of("0123456789");
  if (digits == 0 || digits == std::string::npos || line[digits] != ' ') {
    return "";
  }
  const size_t start = line.find_first_not_of(' ', digits);
  if (start == std::string::npos) return "";
  const size_t end =
      line.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_", start);
  if (end == start || end == std::string::npos || line[end] != '(') return "";
  return line.substr(start, end - start);
}

// The entries at the top of the board, without the run's own output files,
// so that a new file, an extra link or a lock left behind shows.
std::set<std::string> TopLevelEntries(const ScratchBoard& board) {
  std::set<std::string> entries;
  for (const std::string& name : platform::DirectoryEntries(board.Path(""))) {
    if (name.rfind(".out", 0) != 0 && name.rfind(".err", 0) != 0) {
      entries.insert(name);
    }
  }
  return entries;
}

// A board with the two visits and the earlier bulletins, and the new pair
// that an undisturbed run writes there, traced to count each step.
class CommitBoard {
 public:
  CommitBoard() {
    LayOutBoard(board_, BoardConfig("NO", "1"),
                {{"logs/CALLER", TwoVisitLog()}});
    WriteEarlierBulletins(board_);
    entries_ = TopLevelEntries(board_);
  }

  const ScratchBoard& board() const { return board_; }

  // Runs the program with the earlier bulletins in place under `launcher`.
  ProgramRun Run(const std::string& launcher = "") {
    WriteEarlierBulletins(board_);
    const std::string command =
        ProgramCommand(board_, "", "", ">.out", launcher);
    return CollectRun(board_, std::system(command.c_str()));
  }

  // Runs the program undisturbed, keeps the new pair and counts how often
  // it makes each of the calls of `steps`.
  void RunUndisturbed(const std::vector<CommitStep>& steps) {
    std::vector<std::string> calls;
    for (const CommitStep& step : steps) {
      calls.insert(calls.end(), step.calls.begin(), step.calls.end());
    }
    const std::string trace = board_.Path(".out.trace");
    const ProgramRun run = Run(Strace("trace=" + CallList(calls), trace));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    newPlain_ = board_.Read("BULL.TXT");
    newAnsi_ = board_.Read("BULL.ANS");
    ASSERT_EQ(
        PlainBulletinRows(newPlain_),
        (std::vector<std::string>{CallerRow("Pat Sample", "Anytown", 1, 27),
                                  CallerRow("Lee Other", "Elsewhere", 1, 10)}));
    ASSERT_EQ(TotalsLine(newAnsi_),
              "There has been a total of 2 calls using 37 minutes!");
    std::istringstream lines(board_.Read(".out.trace"));
    std::filesystem::remove(trace);
    for (std::string line; std::getline(lines, line);) {
      const std::string call = CallName(line);
      if (!call.empty()) ++counts_[call];
    }
  }

  // Each call of `step` that the program makes, with how often.
  std::vector<std::pair<std::string, int>> Occurrences(
      const CommitStep& step) const {
    std::vector<std::pair<std::string, int>> found;
    for (const std::string& call : step.calls) {
      const auto count = counts_.find(call);
      if (count != counts_.end()) found.emplace_back(call, count->second);
    }
    return found;
  }

  // Both bulletins are the earlier pair or the new pair.
  bool HoldsEarlierPair() const {
    return board_.Read("BULL.TXT") == kEarlierPlain &&
           board_.Read("BULL.ANS") == kEarlierAnsi;
  }
  bool HoldsNewPair() const {
    return board_.Read("BULL.TXT") == newPlain_ &&
           board_.Read("BULL.ANS") == newAnsi_;
  }
  std::set<std::string> Leftovers() const {
    std::set<std::string> extra;
    for (const std::string& name : TopLevelEntries(board_)) {
      if (!entries_.count(name)) extra.insert(name);
    }
    return extra;
  }

 private:
  ScratchBoard board_;
  std::set<std::string> entries_;
  std::map<std::string, int> counts_;
  std::string newPlain_;
  std::string newAnsi_;
};

// --- A fault at each occurrence of each step ------------------------------

struct StepFault {
  const CommitStep& step;
  const char* fault;  // an errno name or a signal name
  int signal;         // 0 for an error
};

void PrintTo(const StepFault& c, std::ostream* os) {
  *os << c.step.what << " " << c.fault;
}

class CommitFaultTest : public testing::TestWithParam<StepFault> {
 protected:
  void SetUp() override {
    const std::string why = WhyNoStrace();
    if (!why.empty()) GTEST_SKIP() << why;
  }
};

// The exit code tells the pair: 0 or 74 (the bulletins written, something
// after that lost) with both new, any other code with both earlier. After
// 0 nothing of the program's is left.
void ExpectCodeTellsThePair(CommitBoard& board, const ProgramRun& run) {
  if (run.exitCode == 0 || run.exitCode == 74) {
    EXPECT_TRUE(board.HoldsNewPair()) << run.exitCode << run.out << run.err;
  } else {
    EXPECT_TRUE(board.HoldsEarlierPair()) << run.exitCode << run.out;
  }
  if (run.exitCode == 0) {
    EXPECT_EQ(board.Leftovers(), std::set<std::string>{});
  }
}

// A signal ends the run with 128 + its number while the earlier pair is in
// place, with 74 once the new one is; the run removes all it made.
void ExpectStoppedRun(CommitBoard& board, const ProgramRun& run, int signal) {
  EXPECT_EQ(run.exitCode, board.HoldsNewPair() ? 74 : 128 + signal)
      << run.out << run.err;
  EXPECT_EQ(board.Leftovers(), std::set<std::string>{});
}

// A failed call leaves the earlier pair only with a failed run. What cannot
// be removed is reported, and the next run removes it.
void ExpectFailedCallRun(CommitBoard& board, const ProgramRun& run) {
  if (board.HoldsEarlierPair()) {
    EXPECT_NE(run.out.find("Runtime error "), std::string::npos) << run.out;
  }
  const std::set<std::string> leftovers = board.Leftovers();
  for (const std::string& name : leftovers) {
    EXPECT_NE(run.out.find(name + "] during [DELETE]"), std::string::npos)
        << name << " was left unreported:\n"
        << run.out;
  }
  if (leftovers.empty()) return;
  const ProgramRun next = board.Run();
  EXPECT_EQ(next.exitCode, 0) << next.out;
  EXPECT_EQ(board.Leftovers(), std::set<std::string>{});
}

TEST_P(CommitFaultTest, LeavesBothBulletinsEarlierOrBothNew) {
  const StepFault& c = GetParam();
  CommitBoard board;
  ASSERT_NO_FATAL_FAILURE(board.RunUndisturbed({c.step}));
  const auto occurrences = board.Occurrences(c.step);
  ASSERT_FALSE(occurrences.empty()) << "the program made no " << c.step.what;
  const std::string action =
      std::string(c.signal ? "signal=" : "error=") + c.fault;
  for (const auto& [call, count] : occurrences) {
    for (int when = 1; when <= count; ++when) {
      const std::string inject =
          "inject=" + call + ":" + action + ":when=" + std::to_string(when);
      SCOPED_TRACE(inject);
      const ProgramRun run = board.Run(Strace(inject));
      EXPECT_NE(run.exitCode, 124) << "the run was killed by its timeout";
      EXPECT_TRUE(board.HoldsEarlierPair() || board.HoldsNewPair())
          << "a mixed or damaged pair: " << board.board().Read("BULL.TXT");
      ExpectCodeTellsThePair(board, run);
      if (c.signal) {
        ExpectStoppedRun(board, run, c.signal);
      } else {
        ExpectFailedCallRun(board, run);
      }
    }
  }
}

// Every call of the commit's kinds with each failure and each handled stop
// signal, and EMLINK (links refused, as where a file has too many). Each
// failed call but EMLINK costs the pause after its report, three seconds.
std::vector<StepFault> EveryStepFault() {
  static const CommitStep* const kSteps[] = {&kSync,   &kLink,  &kRename,
                                             &kUnlink, &kFlock, &kWrite};
  static const std::pair<const char*, int> kFaults[] = {{"EIO", 0},
                                                        {"ENOSPC", 0},
                                                        {"SIGINT", SIGINT},
                                                        {"SIGTERM", SIGTERM},
                                                        {"SIGHUP", SIGHUP}};
  std::vector<StepFault> faults;
  for (const CommitStep* step : kSteps) {
    for (const auto& [fault, signal] : kFaults) {
      faults.push_back(StepFault{*step, fault, signal});
    }
  }
  faults.push_back(StepFault{kLink, "EMLINK", 0});
  return faults;
}

INSTANTIATE_TEST_SUITE_P(LogtallyCommit, CommitFaultTest,
                         testing::ValuesIn(EveryStepFault()),
                         [](const testing::TestParamInfo<StepFault>& caseInfo) {
                           const StepFault& c = caseInfo.param;
                           return std::string(c.step.what) +
                                  (c.signal ? "Then" : "FailsWith") + c.fault;
                         });

// --- The order of the syncs ----------------------------------------------

// Both new files reach the disk before either takes a bulletin's name, and
// the directory after the last rename, so that a power cut finds the
// earlier pair or the new one, never an empty bulletin.
TEST(LogtallyCommitTest,
     SyncsBothNewFilesBeforeTheRenamesAndTheDirectoryAfter) {
  const std::string why = WhyNoStrace();
  if (!why.empty()) GTEST_SKIP() << why;
  CommitBoard board;
  const std::string trace = board.board().Path(".out.trace");
  const ProgramRun run =
      board.Run(Strace("trace=" + CallList({"fsync", "fdatasync", "rename",
                                            "renameat", "renameat2"}),
                       trace));
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::string order;  // S for a sync, R for a rename
  std::istringstream lines(board.board().Read(".out.trace"));
  std::filesystem::remove(trace);
  for (std::string line; std::getline(lines, line);) {
    const std::string call = CallName(line);
    if (call.empty()) continue;
    order += call.find("sync") != std::string::npos ? 'S' : 'R';
  }
  EXPECT_EQ(order, "SSRRS");
}

// --- An undo that fails too ----------------------------------------------

// The second rename fails, and so does every rename after it, the undo of
// the first among them: the plain bulletin is the new one, the run says
// where the earlier one is kept and ends with 71, and no later run removes
// the name that keeps it, nor ends with 0 while it is there.
TEST(LogtallyCommitTest, AFailedUndoNamesWhereTheEarlierBulletinIsKept) {
  const std::string why = WhyNoStrace();
  if (!why.empty()) GTEST_SKIP() << why;
  CommitBoard board;
  ASSERT_NO_FATAL_FAILURE(board.RunUndisturbed({kRename}));
  std::string renames;
  for (const auto& [call, count] : board.Occurrences(kRename)) {
    renames += (renames.empty() ? "" : ",") + call;
  }
  const ProgramRun run =
      board.Run(Strace("inject=" + renames + ":error=EIO:when=2+"));
  EXPECT_EQ(run.exitCode, 71) << run.out;
  const std::string kept = "] could not be put back; it is kept as [";
  const size_t at = run.out.find(kept);
  ASSERT_NE(at, std::string::npos) << run.out;
  const size_t start = at + kept.size();
  const std::string keeper =
      std::filesystem::path(
          run.out.substr(start, run.out.find(']', start) - start))
          .filename()
          .string();
  EXPECT_EQ(board.board().Read(keeper), kEarlierPlain);
  EXPECT_EQ(board.board().Read("BULL.ANS"), kEarlierAnsi);
  // The next run replaces both but says, with 74, that the backup stays.
  const ProgramRun next = board.Run();
  EXPECT_EQ(next.exitCode, 74) << next.out;
  EXPECT_NE(next.err.find("could not put back is kept as"), std::string::npos)
      << next.err;
  EXPECT_EQ(board.board().Read(keeper), kEarlierPlain);
}

// --- Many runs at once -----------------------------------------------------

// Twenty runs start together while another node appends visits to the log,
// so that each run may tally another log; the bulletins left are one run's
// pair, and every run succeeds.
TEST(LogtallyCommitTest, ManyRunsAtOnceLeaveThePairOfOneRun) {
  constexpr int kRuns = 20;
  ScratchBoard board;
  LayOutBoard(board, BoardConfig("NO", "1"), {{"logs/CALLER", TwoVisitLog()}});
  WriteEarlierBulletins(board);
  const std::set<std::string> before = TopLevelEntries(board);
  std::string command = "cd '" + board.Path("") + "' && for n in";
  for (int n = 0; n < kRuns; ++n) command += " " + std::to_string(n);
  command += "; do { timeout -k 5 60 env -u RETRY_COUNT " LOGTALLY_RUNNER
             " '" LOGTALLY_BINARY
             "' </dev/null >.out$n 2>.err$n; echo $? >.out$n.code; } & done; "
             "wait";

  std::atomic<bool> stop{false};
  std::thread node([&] {
    for (int minute = 10; !stop; minute = minute % 50 + 10) {
      platform::AppendToFile(board.Path("logs/CALLER"),
                             LoggedVisit("Kim Caller", "Overthere", "11:00",
                                         "11:" + std::to_string(minute)));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteEarlierBulletins(board);
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int n = 0; n < kRuns; ++n) {
      const std::string which = ".out" + std::to_string(n);
      EXPECT_EQ(board.Read(which + ".code"), "0\n") << board.Read(which);
    }
    const std::string plainTotals = TotalsLine(board.Read("BULL.TXT"));
    EXPECT_NE(plainTotals, "");
    EXPECT_EQ(TotalsLine(board.Read("BULL.ANS")), plainTotals);
    EXPECT_EQ(TopLevelEntries(board), before);
  }
  stop = true;
  node.join();
}

}  // namespace
}  // namespace logtally
