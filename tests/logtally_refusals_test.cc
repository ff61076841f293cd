// The built program on files that refuse it for good (permissions, a
// read-only file system) beside the same files locked by another node: a
// refusal is reported once with its reason and ends the run at once, a lock
// is reported and retried.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "board_layout.h"
#include "program_test_support.h"

namespace logtally {
namespace {

using platform::LockHolder;
using platform::LockKind;

// How a case runs the program: as root (the test's user), as the ordinary
// user nobody, or with the board's bulletins/ mounted read-only in a mount
// namespace of its own.
enum class RunAs { kTestUser, kNobody, kReadOnlyBulletins };

// The string ends where a command must follow, so setpriv starts the words after it as user and
// group 65534. --clear-groups drops the supplementary groups too, or one inherited from root could
// still grant access.
constexpr const char* kAsNobody =
    "setpriv --reuid=65534 --regid=65534 --clear-groups";
// The bind mount lives in the namespace made by unshare -m and ends with it, so the test process
// keeps seeing bulletins/ writable. The last "sh" fills $0; without it the first word of the
// command would be lost from "$@". exec hands the exit code of the program straight back.
constexpr const char* kWithReadOnlyBulletins =
    "unshare -m sh -c 'mount --bind -o ro bulletins bulletins && exec \"$@\"' "
    "sh";

// An empty reason marks the locked case: the tests then hold logs/CALLER themselves, and the first
// one expects two reports instead of one.
struct RefusalCase {
  // Also the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* what;
  RunAs runAs;
  std::string plainBulletin;
  // Makes the refused (or locked) file on the laid-out board.
  std::function<void(const ScratchBoard&)> prepare;
  // Kept without a line end, which the tests add before they search; endLine carries its own.
  std::string report;  // the DOS error line
  std::string reason;  // the line after it; empty for a lock
  std::string endLine;
};

// GoogleTest finds this through the namespace of RefusalCase and prints the case's name in place
// of the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.what; }

// Null means the case can run here; otherwise the text is the message for GTEST_SKIP.
const char* SkipReason(RunAs runAs) {
  if (runAs == RunAs::kTestUser) return nullptr;
  // Switching users and mounting need root, and so do the expected reasons that name root as the
  // owner of files the test makes.
  if (geteuid() != 0) return "needs root to switch users or mount";
  if (runAs == RunAs::kNobody) {
    // Tries the switch itself: a missing setpriv also gives a non-zero status from the shell, and
    // the case is skipped.
    return std::system("setpriv --reuid=65534 true 2>/dev/null") == 0
               ? nullptr
               : "setpriv cannot switch to the user nobody here";
  }
  // Binds / onto itself, which needs no board yet, inside a throwaway namespace that leaves the
  // system's own mounts alone.
  return std::system("unshare -m sh -c 'mount --bind -o ro / /' 2>/dev/null") ==
                 0
             ? nullptr
             : "no read-only bind mount in a mount namespace here";
}

// One visit in logs/CALLER, the earlier bulletins in bulletins/, all of it
// readable for everyone. The directories are writable for everyone only when
// the user nobody runs the program: a root run refuses such directories.
void LayOutOpenBoard(const ScratchBoard& board, RunAs runAs,
                     const std::string& plainBulletin) {
  LayOutBoard(
      board, BoardConfig("NO", "1", plainBulletin, "bulletins/BULL.ANS"),
      {{"logs/CALLER", LoggedVisit("Pat Sample", "Anytown", "14:05", "14:31") +
                           "**********\r\n"}});
  // Written even when the case configures another plain bulletin, such as bulletins/NEW.TXT, so
  // that the test can show these bytes survive.
  board.Write("bulletins/BULL.TXT", kEarlierPlain);
  board.Write("bulletins/BULL.ANS", kEarlierAnsi);
  namespace fs = std::filesystem;
  // This is 0777 for nobody and 0755 otherwise.
  const fs::perms mode = runAs == RunAs::kNobody
                             ? fs::perms::all
                             : fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec |
                                   fs::perms::others_read |
                                   fs::perms::others_exec;
  // The empty name is the board directory itself. The modes are set outright, whatever the umask
  // was, and before a case's prepare step, which may take write bits away again.
  for (const char* dir : {"", "logs", "bulletins"}) {
    fs::permissions(board.Path(dir), mode);
  }
}

std::string WrapperOf(RunAs runAs) {
  if (runAs == RunAs::kNobody) return kAsNobody;
  if (runAs == RunAs::kReadOnlyBulletins) return kWithReadOnlyBulletins;
  return "";
}

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

// One run per case: the count of reports tells a refusal from a lock, and the earlier bulletins
// must survive both.
TEST_P(RefusalTest, IsReportedOnceWithItsReasonWhileALockIsRetried) {
  const RefusalCase& c = GetParam();
  // GTEST_SKIP returns from the test here, before a board is laid out.
  if (const char* reason = SkipReason(c.runAs)) GTEST_SKIP() << reason;
  ScratchBoard board;
  LayOutOpenBoard(board, c.runAs, c.plainBulletin);
  c.prepare(board);
  // Declared outside the if block so that the lock is held until the test ends; a holder local to
  // the block would release it before the program runs.
  std::optional<LockHolder> lock;
  if (c.reason.empty()) {
    lock.emplace(board.Path("logs/CALLER"), LockKind::kFlockExclusive);
    ASSERT_TRUE(lock->Holding());
  }
  // The variable stands before the wrapper, so setpriv or the shell inherits it and passes it on
  // to the program.
  ProgramRun run = RunProgram(board, "", "RETRY_COUNT=2 " + WrapperOf(c.runAs));
  // With RETRY_COUNT=2 a lock is reported at both tries. A refusal must give one report under the
  // same setting, which shows that it was not retried.
  const int reports = c.reason.empty() ? 2 : 1;
  EXPECT_EQ(CountOf(run.out, c.report + "\n"), reports) << run.out;
  // Counts DOS errors on any file; together with the line above, it rules out a further report
  // about something else.
  EXPECT_EQ(CountOf(run.out, " DOS error ["), reports) << run.out;
  if (!c.reason.empty()) {
    // Searched as one piece: the report, the reason indented by two spaces, then the end line, so
    // nothing may be printed between them.
    EXPECT_NE(run.out.find(c.report + "\n  " + c.reason + "\n" + c.endLine),
              std::string::npos)
        << run.out;
  } else {
    // Each reason in the table starts with "the ", so this finds a reason line printed for a lock.
    // A new reason with another beginning would need this search widened.
    EXPECT_EQ(run.out.find("\n  the "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.endLine), std::string::npos) << run.out;
  }
  EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
  EXPECT_EQ(board.Read("bulletins/BULL.TXT"), kEarlierPlain);
  EXPECT_EQ(board.Read("bulletins/BULL.ANS"), kEarlierAnsi);
}

// Every file of the board but the run's own output: its bytes and the time
// it was last written.
std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>>
BoardFiles(const ScratchBoard& board) {
  namespace fs = std::filesystem;
  // Keyed by path, so two snapshots compare equal whatever order the directories are read in, and
  // an added or removed file shows as a difference.
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(board.Path(""))) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == ".out" || name == ".err") continue;
    // The write time catches a file rewritten with the same bytes.
    files[entry.path().string()] = {
        platform::ReadWholeFile(entry.path().string()),
        fs::last_write_time(entry.path())};
  }
  return files;
}

// --check meets what the run meets, with the same report and reason, ends
// with the run's code, and changes no file.
TEST_P(RefusalTest, CheckEndsAsTheRunDoes) {
  const RefusalCase& c = GetParam();
  if (const char* reason = SkipReason(c.runAs)) GTEST_SKIP() << reason;
  ScratchBoard board;
  LayOutOpenBoard(board, c.runAs, c.plainBulletin);
  c.prepare(board);
  std::optional<LockHolder> lock;
  if (c.reason.empty()) {
    lock.emplace(board.Path("logs/CALLER"), LockKind::kFlockExclusive);
    ASSERT_TRUE(lock->Holding());
  }
  // Taken after the prepare step and compared before the real run, so a difference can come only
  // from the check.
  const auto before = BoardFiles(board);
  const std::string environment = "RETRY_COUNT=2 " + WrapperOf(c.runAs);
  ProgramRun check = RunProgram(board, "--check", environment);
  EXPECT_EQ(BoardFiles(board), before);
  // Same board, same wrapper and, in the locked case, the same lock still held, so both exit codes
  // answer the same conditions.
  ProgramRun run = RunProgram(board, "", environment);
  EXPECT_EQ(check.exitCode, run.exitCode) << check.out << run.out;
  EXPECT_NE(check.out.find(c.report + "\n"), std::string::npos) << check.out;
  if (!c.reason.empty()) {
    EXPECT_NE(check.out.find(c.report + "\n  " + c.reason + "\n" + c.endLine),
              std::string::npos)
        << check.out;
  }
  // These words close a check that succeeds; one that was refused must stop before them.
  EXPECT_EQ(check.out.find("Check done"), std::string::npos) << check.out;
}

// Replaces the whole mode, unlike the calls with perm_options::remove below, which only take bits
// away.
void SetMode(const ScratchBoard& board, const std::string& name,
             std::filesystem::perms mode) {
  std::filesystem::permissions(board.Path(name), mode);
}

// Shared by the locked log and the unreadable one: the report line is the same for both, and the
// reason line tells them apart.
const std::string kLogReport =
    " DOS error [ACCESS DENIED] on file [logs/CALLER] during [OPEN]";
const std::string kLogEnd = "Runtime error 255 at OPEN logs/CALLER.\n";
// The report says CREAT while the end line below says CREATE; the searches are exact, so keep both
// spellings.
const std::string kBulletinReport =
    " DOS error [ACCESS DENIED] on file [bulletins/BULL.TXT] during [CREAT]";
const std::string kBulletinEnd =
    "Runtime error 255 at CREATE bulletins/BULL.TXT.\n";

INSTANTIATE_TEST_SUITE_P(
    LogtallyRefusals, RefusalTest,
    testing::Values(
        RefusalCase{"LockedLog", RunAs::kTestUser, "bulletins/BULL.TXT",
                    [](const ScratchBoard&) {}, kLogReport, "", kLogEnd},
        RefusalCase{
            "LogUnreadableForTheUser", RunAs::kNobody, "bulletins/BULL.TXT",
            [](const ScratchBoard& board) {
              // Mode 0600 leaves nobody without read access, although the directories around the
              // log are open to everyone.
              SetMode(board, "logs/CALLER",
                      std::filesystem::perms::owner_read |
                          std::filesystem::perms::owner_write);
            },
            kLogReport,
            "the file's permissions refuse it: owner root, mode 0600", kLogEnd},
        RefusalCase{"BulletinReadOnlyInADirectoryOfRoot", RunAs::kNobody,
                    "bulletins/BULL.TXT",
                    [](const ScratchBoard& board) {
                      namespace fs = std::filesystem;
                      SetMode(board, "bulletins/BULL.TXT",
                              fs::perms::owner_read | fs::perms::group_read |
                                  fs::perms::others_read);
                      // Takes 0777 down to 0755, so nobody can neither write the file nor make
                      // another beside it. The expected reason still names the file.
                      fs::permissions(
                          board.Path("bulletins"),
                          fs::perms::group_write | fs::perms::others_write,
                          fs::perm_options::remove);
                    },
                    kBulletinReport,
                    "the file's permissions refuse it: owner root, mode 0444",
                    kBulletinEnd},
        RefusalCase{"NewBulletinInADirectoryOfRoot", RunAs::kNobody,
                    "bulletins/NEW.TXT",
                    [](const ScratchBoard& board) {
                      namespace fs = std::filesystem;
                      // No NEW.TXT exists whose mode could be blamed, so the reason names the
                      // directory: 0777 without the two write bits is the 0755 it shows.
                      fs::permissions(
                          board.Path("bulletins"),
                          fs::perms::group_write | fs::perms::others_write,
                          fs::perm_options::remove);
                    },
                    " DOS error [ACCESS DENIED] on file [bulletins/NEW.TXT] "
                    "during [CREAT]",
                    "the directory's permissions refuse it: owner root, mode "
                    "0755",
                    "Runtime error 255 at CREATE bulletins/NEW.TXT.\n"},
        RefusalCase{"BulletinOfRootInADirectoryOfTheUser", RunAs::kNobody,
                    "bulletins/BULL.TXT",
                    [](const ScratchBoard& board) {
                      namespace fs = std::filesystem;
                      // The directory stays at 0777, where nobody could make or rename files; the
                      // mode of the existing bulletin must refuse the run all the same.
                      SetMode(board, "bulletins/BULL.TXT",
                              fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read |
                                  fs::perms::others_read);
                    },
                    kBulletinReport,
                    "the file's permissions refuse it: owner root, mode 0644",
                    kBulletinEnd},
        RefusalCase{"BulletinOfMode0444OfTheUser", RunAs::kNobody,
                    "bulletins/BULL.TXT",
                    [](const ScratchBoard& board) {
                      namespace fs = std::filesystem;
                      const std::string path = board.Path("bulletins/BULL.TXT");
                      // The user now owns the file and could change its mode, yet 0444 must still
                      // count as a refusal. Changing the owner needs root, which SkipReason has
                      // made sure of.
                      EXPECT_EQ(chown(path.c_str(), 65534, 65534), 0);
                      SetMode(board, "bulletins/BULL.TXT",
                              fs::perms::owner_read | fs::perms::group_read |
                                  fs::perms::others_read);
                    },
                    kBulletinReport,
                    "the file's permissions refuse it: owner nobody, mode 0444",
                    kBulletinEnd},
        RefusalCase{"BulletinOnAReadOnlyFileSystem", RunAs::kReadOnlyBulletins,
                    "bulletins/BULL.TXT", [](const ScratchBoard&) {},
                    kBulletinReport, "the file system is read-only",
                    kBulletinEnd}),
    [](const testing::TestParamInfo<RefusalCase>& caseInfo) {
      // Gives names such as LogtallyRefusals/RefusalTest.CheckEndsAsTheRunDoes/LockedLog instead
      // of a bare index.
      return std::string(caseInfo.param.what);
    });

// What else a run meets on the bulletin side, which --check meets too and
// ends with the run's code: a missing directory, a full disk (a small
// tmpfs in a mount namespace of its own) and a commit lock file that this
// user cannot open.
TEST(LogtallyCheckTest, EndsAsTheRunDoesOnTheBulletinSide) {
  // The wrapper is a field of its own because the full disk case runs as the test's user and still
  // needs one. Its tmpfs hides the laid-out bulletins, so the script writes new ones, then fills
  // the rest; cat ends in an error when the space is gone, hence the semicolon before exec.
  const struct {
    const char* what;
    RunAs runAs;  // kTestUser, or kNobody
    const char* wrapper;
    std::string plainBulletin;
    // A plain function pointer is enough, since these lambdas capture nothing.
    void (*prepare)(const ScratchBoard&);
    std::string checkReport;
  } cases[] = {
      {"a missing directory", RunAs::kTestUser, "", "nodir/BULL.TXT",
       [](const ScratchBoard&) {},
       " DOS error [DIR NOT FOUND] on file [nodir/BULL.TXT] during [CREAT]\n"
       "Runtime error 255 at CREATE nodir/BULL.TXT.\n"},
      {"a full disk", RunAs::kTestUser,
       "unshare -m sh -c 'mount -t tmpfs -o size=16k,mode=0755 tmpfs bulletins "
       "&& "
       "echo earlier >bulletins/BULL.TXT && echo earlier >bulletins/BULL.ANS "
       "&& { cat /dev/zero >bulletins/fill 2>/dev/null; exec \"$@\"; }' sh",
       "bulletins/BULL.TXT", [](const ScratchBoard&) {},
       " DOS error [39] on file [bulletins/BULL.TXT] during [WRITE]\n"
       "Runtime error 255 at WRITE bulletins/BULL.TXT.\n"},
      {"a commit lock of root's", RunAs::kNobody, kAsNobody,
       "bulletins/BULL.TXT",
       [](const ScratchBoard& board) {
         // Made by root with mode 0600 in a directory open to everyone, so the lock file alone
         // stands in the way; the expected report names the bulletin, not the lock.
         board.Write("bulletins/.logtally.lock", "");
         std::filesystem::permissions(board.Path("bulletins/.logtally.lock"),
                                      std::filesystem::perms::owner_read |
                                          std::filesystem::perms::owner_write);
       },
       " DOS error [ACCESS DENIED] on file [bulletins/BULL.TXT] during "
       "[CREAT]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A skip leaves the whole test, not just this turn of the loop; the case that needs no
    // privileges stands first and has run by then.
    if (const char* reason = SkipReason(c.runAs)) GTEST_SKIP() << reason;
    // True for the full disk case alone: SkipReason passes every kTestUser case, so its need for
    // root and a tmpfs is tested here.
    if (c.runAs == RunAs::kTestUser && *c.wrapper != '\0' &&
        (geteuid() != 0 ||
         std::system("unshare -m sh -c 'mount -t tmpfs tmpfs /mnt' "
                     "2>/dev/null") != 0)) {
      GTEST_SKIP() << "no tmpfs in a mount namespace here";
    }
    ScratchBoard board;
    LayOutOpenBoard(board, c.runAs, c.plainBulletin);
    c.prepare(board);
    const auto before = BoardFiles(board);
    // The wrapper runs anew for each program start, so the check and the run each get a freshly
    // filled tmpfs.
    const std::string environment = std::string("RETRY_COUNT=2 ") + c.wrapper;
    ProgramRun check = RunProgram(board, "--check", environment);
    EXPECT_EQ(BoardFiles(board), before);
    ProgramRun run = RunProgram(board, "", environment);
    // Without this, two runs that both succeeded would satisfy the comparison of exit codes below.
    EXPECT_NE(run.exitCode, 0) << run.out;
    EXPECT_EQ(check.exitCode, run.exitCode) << check.out << run.out;
    EXPECT_NE(check.out.find(c.checkReport), std::string::npos) << check.out;
  }
}

}  // namespace
}  // namespace logtally
