// The commit of the two bulletins as one unit: a fault or a stop signal at
// any step leaves both earlier files or both new ones, concurrent commits
// never mix their pairs, and what killed runs left is removed.
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "gtest/gtest.h"
#include "platform/cleanup_failures.h"
#include "platform/commit_outcome.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/posix_replace.h"
#include "testing/posix_test_support.h"

namespace logtally::platform {
namespace {

// The step hook's orders: at the `occurrence`-th time `step` comes, fail
// it with `error` or, when `signalNumber` is set, raise that signal first.
struct StepOrder {
  ReplaceStep step;
  int occurrence;
  int error;
  int signalNumber;
};
StepOrder order;
int seen = 0;

int FollowOrder(ReplaceStep step) {
  if (step != order.step || ++seen != order.occurrence) return 0;
  if (order.signalNumber != 0) raise(order.signalNumber);
  return order.signalNumber != 0 ? 0 : order.error;
}

class PosixCommitTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteWholeFile(plain_, "earlier plain");
    WriteWholeFile(ansi_, "earlier ansi");
  }
  void TearDown() override {
    SetReplaceStepHook(nullptr);
    platform_.DiscardReplacements();
    uint16_t code;
    char path[256];
    while (TakeCleanupFailure(&code, path, sizeof path)) {
    }
  }

  uint16_t Prepare(const std::string& path, const std::string& bytes) {
    const DosCall created = platform_.CreateReplacement(path.c_str());
    if (!created.ok) return created.value;
    platform_.Write(created.value,
                    reinterpret_cast<const uint8_t*>(bytes.data()),
                    uint16_t(bytes.size()));
    platform_.Close(created.value);
    return 0;
  }
  bool PrepareBoth(const std::string& plain, const std::string& ansi) {
    return Prepare(plain_, plain) == 0 && Prepare(ansi_, ansi) == 0;
  }
  // "earlier", "new" or "mixed".
  std::string Pair() {
    const std::string plain = ReadWholeFile(plain_);
    const std::string ansi = ReadWholeFile(ansi_);
    if (plain == "earlier plain" && ansi == "earlier ansi") return "earlier";
    if (plain == "new plain" && ansi == "new ansi") return "new";
    return "mixed: " + plain + " / " + ansi;
  }

  ScopedTempDir dir_;
  std::string plain_ = dir_.Path("BULLETIN.TXT");
  std::string ansi_ = dir_.Path("BULLETIN.ANS");
  const std::set<std::string> earlierEntries_ = {"BULLETIN.TXT",
                                                 "BULLETIN.ANS"};
  Platform& platform_ = PosixPlatform();
};

struct FaultCase {
  ReplaceStep step;
  int occurrence;
  int error;
  uint16_t code;
  const char* after;  // the pair after the failed commit
};

const char* StepName(ReplaceStep step) {
  switch (step) {
    case ReplaceStep::kKeepMode:
      return "KeepMode";
    case ReplaceStep::kSync:
      return "Sync";
    case ReplaceStep::kCommitLock:
      return "CommitLock";
    case ReplaceStep::kLockOpened:
      return "LockOpened";
    case ReplaceStep::kBackup:
      return "Backup";
    case ReplaceStep::kReserve:
      return "Reserve";
    case ReplaceStep::kRename:
      return "Rename";
    case ReplaceStep::kRewrite:
      return "Rewrite";
    case ReplaceStep::kSyncDirectory:
      return "SyncDirectory";
    case ReplaceStep::kRemove:
      return "Remove";
  }
  return "Unknown";
}

// "Rename2EACCES": the second rename fails with EACCES.
std::string FaultName(const FaultCase& c) {
  return std::string(StepName(c.step)) + std::to_string(c.occurrence) +
         strerrorname_np(c.error);
}

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << FaultName(c) << " gives DOS error " << c.code << ", leaves "
       << c.after;
}

class PosixCommitFaultTest : public PosixCommitTest,
                             public testing::WithParamInterface<FaultCase> {};

// A failed commit returns its code and leaves both earlier files, and a
// later commit still puts both new ones in place; nothing is left behind.
TEST_P(PosixCommitFaultTest, FaultLeavesOneWholePair) {
  const FaultCase c = GetParam();
  ASSERT_TRUE(PrepareBoth("new plain", "new ansi"));
  order = {c.step, c.occurrence, c.error, 0};
  seen = 0;
  SetReplaceStepHook(FollowOrder);
  const DosCall failed = platform_.CommitReplacements();
  SetReplaceStepHook(nullptr);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, c.code);
  EXPECT_EQ(Pair(), c.after);
  EXPECT_TRUE(platform_.CommitReplacements().ok);
  EXPECT_EQ(Pair(), "new");
  EXPECT_EQ(DirectoryEntries(dir_.Path("")), earlierEntries_);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PosixCommitFaultTest,
    testing::Values(FaultCase{ReplaceStep::kSync, 1, EIO, 31, "earlier"},
                    FaultCase{ReplaceStep::kSync, 2, ENOSPC, 39, "earlier"},
                    FaultCase{ReplaceStep::kSync, 2, EDQUOT, 39, "earlier"},
                    FaultCase{ReplaceStep::kCommitLock, 1, EWOULDBLOCK, 5,
                              "earlier"},
                    FaultCase{ReplaceStep::kBackup, 3, ENOSPC, 39, "earlier"},
                    FaultCase{ReplaceStep::kRename, 1, EACCES, 5, "earlier"},
                    FaultCase{ReplaceStep::kRename, 2, EIO, 31, "earlier"},
                    FaultCase{ReplaceStep::kRename, 2, EACCES, 5, "earlier"}),
    [](const testing::TestParamInfo<FaultCase>& testCase) {
      return FaultName(testCase.param);
    });

// A failed rename names the file it failed for, as it was given.
TEST_F(PosixCommitTest, AFailedRenameNamesItsFile) {
  for (const int occurrence : {1, 2}) {
    SCOPED_TRACE(occurrence);
    ASSERT_TRUE(PrepareBoth("new plain", "new ansi"));
    order = {ReplaceStep::kRename, occurrence, EACCES, 0};
    seen = 0;
    SetReplaceStepHook(FollowOrder);
    EXPECT_FALSE(platform_.CommitReplacements().ok);
    SetReplaceStepHook(nullptr);
    EXPECT_EQ(platform_.FailedReplacementName(),
              occurrence == 1 ? plain_ : ansi_);
    platform_.DiscardReplacements();
  }
}

// A stop signal at any step ends the run with both earlier files or both
// new ones, and with nothing of the run left in the directory.
TEST_F(PosixCommitTest, StopSignalAtAnyStepLeavesOneWholePair) {
  const ReplaceStep steps[] = {
      ReplaceStep::kSync,   ReplaceStep::kCommitLock,    ReplaceStep::kBackup,
      ReplaceStep::kRename, ReplaceStep::kSyncDirectory, ReplaceStep::kRemove};
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    for (const ReplaceStep step : steps) {
      for (const int occurrence : {1, 2}) {
        SCOPED_TRACE(testing::Message() << sigabbrev_np(signalNumber) << " at "
                                        << int(step) << " #" << occurrence);
        WriteWholeFile(plain_, "earlier plain");
        WriteWholeFile(ansi_, "earlier ansi");
        const int code = RunInChild([&] {
          if (!PrepareBoth("new plain", "new ansi")) return 10;
          order = {step, occurrence, 0, signalNumber};
          seen = 0;
          SetReplaceStepHook(FollowOrder);
          return platform_.CommitReplacements().ok ? 0 : 11;
        });
        const std::string pair = Pair();
        EXPECT_TRUE(pair == "earlier" || pair == "new") << pair;
        // A step that never came the second time lets the commit end; a
        // stop once both are in place says that they are.
        if (code != 0) {
          EXPECT_EQ(code, pair == "new" ? 74 : 128 + signalNumber);
        }
        EXPECT_EQ(DirectoryEntries(dir_.Path("")), earlierEntries_);
      }
    }
  }
}

// Many runs committing into one directory at once: the pair on disk is
// always from one of them.
TEST_F(PosixCommitTest, ConcurrentRunsLeaveThePairOfOne) {
  constexpr int kRuns = 6;
  constexpr int kRounds = 30;
  pid_t children[kRuns];
  for (int run = 0; run < kRuns; ++run) {
    children[run] = fork();
    if (children[run] == 0) {
      const std::string mark(1, char('a' + run));
      for (int round = 0; round < kRounds; ++round) {
        if (Prepare(plain_, mark + " plain") != 0 ||
            Prepare(ansi_, mark + " ansi") != 0 ||
            !platform_.CommitReplacements().ok) {
          _exit(1);
        }
      }
      _exit(0);
    }
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string plain = ReadWholeFile(plain_);
  const std::string ansi = ReadWholeFile(ansi_);
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(plain.substr(0, 1) + " ansi", ansi);
  EXPECT_EQ(DirectoryEntries(dir_.Path("")), earlierEntries_);
}

// A killed run's new files and stale lock are removed by the next commit;
// a live run's new file, other users' files and names of other forms stay.
TEST_F(PosixCommitTest, CommitRemovesOnlyWhatKilledRunsLeft) {
  const int killed = RunInChild([&] {
    if (!PrepareBoth("killed plain", "killed ansi")) return 10;
    kill(getpid(), SIGKILL);
    return 11;
  });
  EXPECT_EQ(killed, -1);
  WriteWholeFile(dir_.Path(".logtally.lock"), "");
  WriteWholeFile(dir_.Path(".logtally.notes"), "the sysop's");
  WriteWholeFile(dir_.Path(".logtally.Live01"), "a live run's");
  const int live = open(dir_.Path(".logtally.Live01").c_str(), O_RDONLY);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  EXPECT_EQ(DirectoryEntries(dir_.Path("")).size(), 7u);

  ASSERT_TRUE(PrepareBoth("new plain", "new ansi"));
  ASSERT_TRUE(platform_.CommitReplacements().ok);
  close(live);
  EXPECT_EQ(Pair(), "new");
  EXPECT_EQ(DirectoryEntries(dir_.Path("")),
            (std::set<std::string>{"BULLETIN.TXT", "BULLETIN.ANS",
                                   ".logtally.notes", ".logtally.Live01"}));
}

// The steps of a hard-linked plain bulletin's rewrite in place: room that
// cannot be reserved leaves both earlier files; a failure once the bytes
// began to change undoes the ANSI file's rename and notes the plain one as
// damaged. Either way the plain file keeps its second name.
TEST_F(PosixCommitTest, RewriteInPlaceFailsWholeOrSaysWhatItDamaged) {
  struct RewriteCase {
    ReplaceStep step;
    int error;
    const char* plain;  // the plain file afterwards
    bool damaged;
  };
  const RewriteCase cases[] = {
      {ReplaceStep::kReserve, ENOSPC, "earlier plain", false},
      {ReplaceStep::kRewrite, EIO, "new plainlain", true},  // not truncated
  };
  ASSERT_EQ(mkdir(dir_.Path("node2").c_str(), 0755), 0);
  ASSERT_EQ(link(plain_.c_str(), dir_.Path("node2/BULLETIN.TXT").c_str()), 0);
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(StepName(c.step));
    ResetCommitOutcome();
    WriteWholeFile(plain_, "earlier plain");
    WriteWholeFile(ansi_, "earlier ansi");
    ASSERT_TRUE(PrepareBoth("new plain", "new ansi"));
    order = {c.step, 1, c.error, 0};
    seen = 0;
    SetReplaceStepHook(FollowOrder);
    EXPECT_FALSE(platform_.CommitReplacements().ok);
    SetReplaceStepHook(nullptr);
    EXPECT_EQ(ReadWholeFile(dir_.Path("node2/BULLETIN.TXT")), c.plain);
    EXPECT_EQ(ReadWholeFile(ansi_), "earlier ansi");
    EXPECT_EQ(EarlierFilesLost(), c.damaged);
    CommitTrouble kind;
    char target[256];
    char other[256];
    EXPECT_EQ(
        TakeCommitTrouble(&kind, target, sizeof target, other, sizeof other),
        c.damaged);
    if (c.damaged) {
      EXPECT_EQ(target, plain_);
    }
    platform_.DiscardReplacements();
  }
  ResetCommitOutcome();
}

// A directory that cannot be synced after both renames fails nothing: both
// new files are in place, and the reason the run ends with 74 is noted.
TEST_F(PosixCommitTest, AFailedDirectorySyncAfterTheRenamesIsNotAFailure) {
  ResetCommitOutcome();
  ASSERT_TRUE(PrepareBoth("new plain", "new ansi"));
  order = {ReplaceStep::kSyncDirectory, 1, EIO, 0};
  seen = 0;
  SetReplaceStepHook(FollowOrder);
  EXPECT_TRUE(platform_.CommitReplacements().ok);
  SetReplaceStepHook(nullptr);
  EXPECT_EQ(Pair(), "new");
  EXPECT_TRUE(FilesReplaced());
  EXPECT_NE(std::string(ReplacedButTrouble()).find("could not be synced"),
            std::string::npos);
  ResetCommitOutcome();
}

// Between the open of the lock file and its flock, the run holding it lets
// go (removing the file) and another takes a new one: the flock on the old
// file locks nothing, so this run keeps waiting and, while the other holds
// on, gives up with access denied, the earlier files in place.
std::unique_ptr<LockHolder> newHolder;
std::string lockPath;

int SwapTheLockFile(ReplaceStep step) {
  if (step != ReplaceStep::kLockOpened || newHolder != nullptr) return 0;
  unlink(lockPath.c_str());
  WriteWholeFile(lockPath, "");
  newHolder = std::make_unique<LockHolder>(lockPath, LockKind::kFlockExclusive);
  return 0;
}

TEST_F(PosixCommitTest, ALockFileReplacedBeforeItsFlockIsNotTakenAsTheLock) {
  lockPath = dir_.Path(".logtally.lock");
  ASSERT_TRUE(PrepareBoth("new plain", "new ansi"));
  SetReplaceStepHook(SwapTheLockFile);
  const DosCall committed = platform_.CommitReplacements();
  SetReplaceStepHook(nullptr);
  ASSERT_NE(newHolder, nullptr);
  EXPECT_TRUE(newHolder->Holding());
  newHolder.reset();
  EXPECT_FALSE(committed.ok);
  EXPECT_EQ(committed.value, kDosAccessDenied);
  EXPECT_EQ(Pair(), "earlier");
}

// Where no hard links can be made, an undo cannot keep the new file of a
// replacement already renamed: that replacement is lost, and every later
// commit gives the same error without renaming anything.
TEST_F(PosixCommitTest, AReplacementLostInAnUndoFailsEveryLaterCommit) {
  ASSERT_TRUE(PrepareBoth("new plain", "new ansi"));
  SetReplaceStepHook([](ReplaceStep step) {
    if (step == ReplaceStep::kBackup) return EPERM;  // no hard links here
    if (step == ReplaceStep::kRename && ++seen == 2) return EACCES;
    return 0;
  });
  seen = 0;
  const DosCall first = platform_.CommitReplacements();
  SetReplaceStepHook(nullptr);
  EXPECT_FALSE(first.ok);
  EXPECT_EQ(first.value, kDosAccessDenied);
  EXPECT_EQ(ReadWholeFile(ansi_), "earlier ansi");
  const DosCall again = platform_.CommitReplacements();
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.value, kDosAccessDenied);
  EXPECT_EQ(ReadWholeFile(ansi_), "earlier ansi");
}

// A file of the run's own that cannot be removed is noted for the report,
// with its path.
TEST_F(PosixCommitTest, FailedRemovalIsNoted) {
  ASSERT_TRUE(PrepareBoth("new plain", "new ansi"));
  order = {ReplaceStep::kRemove, 1, EIO, 0};
  seen = 0;
  SetReplaceStepHook(FollowOrder);
  platform_.DiscardReplacements();
  SetReplaceStepHook(nullptr);
  uint16_t code = 0;
  char path[256];
  ASSERT_TRUE(TakeCleanupFailure(&code, path, sizeof path));
  EXPECT_EQ(code, 31);
  EXPECT_EQ(std::string(path).rfind(dir_.Path(".logtally."), 0), 0u) << path;
  EXPECT_FALSE(TakeCleanupFailure(&code, path, sizeof path));
  EXPECT_EQ(Pair(), "earlier");
}

// A new file that cannot be given the earlier file's mode is not made: the
// create fails and the earlier file stays.
TEST_F(PosixCommitTest, FailedModeChangeRefusesTheReplacement) {
  order = {ReplaceStep::kKeepMode, 1, EIO, 0};
  seen = 0;
  SetReplaceStepHook(FollowOrder);
  const DosCall created = platform_.CreateReplacement(plain_.c_str());
  SetReplaceStepHook(nullptr);
  EXPECT_FALSE(created.ok);
  EXPECT_EQ(created.value, 31);
  EXPECT_EQ(DirectoryEntries(dir_.Path("")), earlierEntries_);
  EXPECT_EQ(Pair(), "earlier");
}

// A name whose length leaves no room for a longer one still gets a new file
// beside it.
TEST_F(PosixCommitTest, LongestNameIsReplacedWhole) {
  const std::string longest = dir_.Path(std::string(255, 'L'));
  WriteWholeFile(longest, "earlier");
  ASSERT_EQ(Prepare(longest, "new"), 0);
  EXPECT_EQ(ReadWholeFile(longest), "earlier");
  ASSERT_TRUE(platform_.CommitReplacements().ok);
  EXPECT_EQ(ReadWholeFile(longest), "new");
}

}  // namespace
}  // namespace logtally::platform
