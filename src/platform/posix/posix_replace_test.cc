/*
 * Drives file replacement through the platform object on real files in a temporary directory:
 * Prepare creates, writes and closes a replacement, then a commit puts it in place or a discard
 * drops it. The checks compare file contents and whole directory listings, so a new file left
 * behind shows as an extra entry. The pending replacements belong to the process, not to a test,
 * so each test ends with a discard. Tests that end the process, give up its user or lower its
 * limits do so in a child, whose exit code tells which step failed.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/commit_outcome.h"
#include "platform/posix/posix_platform.h"
#include "testing/posix_test_support.h"

namespace logtally::platform {
namespace {

mode_t ModeOf(const std::string& path) {
  // Zeroed first, so that a failed stat gives mode 0, which no test here expects.
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

class PosixReplacementTest : public testing::Test {
 protected:
  // One name is in capitals and one in small letters, so that names spelled otherwise can be tried
  // in both directions.
  void SetUp() override {
    WriteWholeFile(dir_.Path("BULLETIN.TXT"), "earlier plain");
    WriteWholeFile(dir_.Path("ansi.ans"), "earlier ansi");
  }
  // A commit that was refused, or a test that stopped early, leaves entries in the process's
  // table; without this the next test's commit would take them up.
  void TearDown() override { platform_.DiscardReplacements(); }

  // Makes the replacement of `name` and writes `bytes` to it, then closes
  // it. The DOS code of the first failure, or 0.
  uint16_t Prepare(const std::string& name, const std::string& bytes) {
    const DosCall created = platform_.CreateReplacement(name.c_str());
    if (!created.ok) return created.value;
    // The length of one write is 16 bits wide, so `bytes` must stay below 65536: 100000 would be
    // passed as 34464. Longer contents have to be written in pieces.
    const DosCall written = platform_.Write(
        created.value, reinterpret_cast<const uint8_t*>(bytes.data()),
        uint16_t(bytes.size()));
    // Closed before the write's result is looked at, so that a failed write leaves no handle open.
    // When both fail, the write's code is the one returned.
    const DosCall closed = platform_.Close(created.value);
    if (!written.ok) return written.value;
    return closed.ok ? 0 : closed.value;
  }

  // What opening `path` through the platform reads now.
  std::string ReadThroughPlatform(const std::string& path) {
    return platform::ReadThroughPlatform(platform_, path, "(not opened)");
  }

  ScopedTempDir dir_;
  // Initialized from dir_, so it must be declared after it.
  std::string root_ = dir_.Path("");
  Platform& platform_ = PosixPlatform();
  const std::set<std::string> earlierEntries_ = {"BULLETIN.TXT", "ansi.ans"};
};

TEST_F(PosixReplacementTest, NameKeepsTheEarlierBytesUntilCommitted) {
  ASSERT_EQ(Prepare(dir_.Path("BULLETIN.TXT"), "new plain"), 0);
  ASSERT_EQ(Prepare(dir_.Path("ansi.ans"), "new ansi"), 0);
  // Read once through the platform and once past it: both must still find the earlier file, as the
  // new bytes are in another file until the commit.
  EXPECT_EQ(ReadThroughPlatform(dir_.Path("BULLETIN.TXT")), "earlier plain");
  EXPECT_EQ(ReadWholeFile(dir_.Path("ansi.ans")), "earlier ansi");

  EXPECT_TRUE(platform_.CommitReplacements().ok);
  EXPECT_EQ(ReadWholeFile(dir_.Path("BULLETIN.TXT")), "new plain");
  EXPECT_EQ(ReadWholeFile(dir_.Path("ansi.ans")), "new ansi");
  EXPECT_EQ(DirectoryEntries(root_), earlierEntries_);
}

TEST_F(PosixReplacementTest, DiscardLeavesTheEarlierFilesAndNoNewOne) {
  ASSERT_EQ(Prepare(dir_.Path("BULLETIN.TXT"), "new plain"), 0);
  ASSERT_EQ(Prepare(dir_.Path("fresh.txt"), "new file"), 0);
  // Two earlier files and two new ones under names of their own; fresh.txt itself does not exist
  // before a commit.
  EXPECT_EQ(DirectoryEntries(root_).size(), 4u);  // two new files beside
  platform_.DiscardReplacements();
  EXPECT_EQ(ReadWholeFile(dir_.Path("BULLETIN.TXT")), "earlier plain");
  EXPECT_EQ(DirectoryEntries(root_), earlierEntries_);
  EXPECT_TRUE(platform_.CommitReplacements().ok);  // nothing left to commit
  EXPECT_EQ(DirectoryEntries(root_), earlierEntries_);
}

TEST_F(PosixReplacementTest, NameSpelledOtherwiseReplacesTheExistingFile) {
  ASSERT_EQ(Prepare(dir_.Path("bulletin.txt"), "new plain"), 0);
  ASSERT_EQ(Prepare(dir_.Path("ANSI.ANS"), "new ansi"), 0);
  ASSERT_TRUE(platform_.CommitReplacements().ok);
  EXPECT_EQ(ReadWholeFile(dir_.Path("BULLETIN.TXT")), "new plain");
  EXPECT_EQ(ReadWholeFile(dir_.Path("ansi.ans")), "new ansi");
  // The entries keep their own spelling: the new file takes the name that was found, not the one
  // that was asked for.
  EXPECT_EQ(DirectoryEntries(root_), earlierEntries_);
}

TEST_F(PosixReplacementTest, BackslashSeparatesTheDirectory) {
  ASSERT_EQ(mkdir(dir_.Path("Bulletins").c_str(), 0755), 0);
  WriteWholeFile(dir_.Path("Bulletins/Today.txt"), "earlier");
  ASSERT_EQ(Prepare(dir_.Path("BULLETINS\\TODAY.TXT"), "new"), 0);
  // Here only the directory matches an entry, so the file is made in "Bulletins" with its last
  // part spelled as given.
  ASSERT_EQ(Prepare(dir_.Path("bulletins\\made.txt"), "made"), 0);
  ASSERT_TRUE(platform_.CommitReplacements().ok);
  EXPECT_EQ(ReadWholeFile(dir_.Path("Bulletins/Today.txt")), "new");
  EXPECT_EQ(DirectoryEntries(dir_.Path("Bulletins")),
            (std::set<std::string>{"Today.txt", "made.txt"}));
}

TEST_F(PosixReplacementTest, LinkStaysALinkAndItsTargetIsReplaced) {
  ASSERT_EQ(mkdir(dir_.Path("real").c_str(), 0755), 0);
  WriteWholeFile(dir_.Path("real/plain.txt"), "earlier");
  ASSERT_EQ(symlink("real/plain.txt", dir_.Path("link.txt").c_str()), 0);
  ASSERT_EQ(Prepare(dir_.Path("link.txt"), "new"), 0);
  ASSERT_TRUE(platform_.CommitReplacements().ok);

  struct stat entry {};
  ASSERT_EQ(lstat(dir_.Path("link.txt").c_str(), &entry), 0);
  EXPECT_TRUE(S_ISLNK(entry.st_mode));
  // readlink adds no terminator; the zeroed buffer and the size less one make sure that there is
  // one.
  char linked[64] = {};
  EXPECT_GT(readlink(dir_.Path("link.txt").c_str(), linked, sizeof linked - 1),
            0);
  EXPECT_STREQ(linked, "real/plain.txt");
  EXPECT_EQ(ReadWholeFile(dir_.Path("real/plain.txt")), "new");
  EXPECT_EQ(DirectoryEntries(dir_.Path("real")),
            std::set<std::string>{"plain.txt"});
}

TEST_F(PosixReplacementTest, EarlierModeIsKeptAndANewFileGetsTheUsualMode) {
  chmod(dir_.Path("BULLETIN.TXT").c_str(), 0640);
  // This mode tells a kept mode from a masked one: 0604 less the umask 027 would be 0600, while
  // 0640 passes through that mask unchanged.
  chmod(dir_.Path("ansi.ans").c_str(), 0604);
  const mode_t earlierMask = umask(027);
  ASSERT_EQ(Prepare(dir_.Path("BULLETIN.TXT"), "new plain"), 0);
  ASSERT_EQ(Prepare(dir_.Path("ansi.ans"), "new ansi"), 0);
  ASSERT_EQ(Prepare(dir_.Path("fresh.txt"), "new file"), 0);
  // The umask may be put back before the commit, because modes are settled when the new files are
  // made; the commit must not change them.
  umask(earlierMask);
  ASSERT_TRUE(platform_.CommitReplacements().ok);
  EXPECT_EQ(ModeOf(dir_.Path("BULLETIN.TXT")), 0640u);
  EXPECT_EQ(ModeOf(dir_.Path("ansi.ans")), 0604u);
  EXPECT_EQ(ModeOf(dir_.Path("fresh.txt")), 0640u);  // 0666 less the umask
}

// Character devices and a FIFO with a reader are written in place; a FIFO
// without one, a directory, a block device are refused and nothing is made.
TEST_F(PosixReplacementTest, OnlyDevicesAndReadFifosAreWrittenInPlace) {
  ASSERT_EQ(mkfifo(dir_.Path("fifo").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(dir_.Path("unread").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", dir_.Path("off.txt").c_str()), 0);
  ASSERT_EQ(mkdir(dir_.Path("folder").c_str(), 0755), 0);
  // Without O_NONBLOCK this open would wait for a writer. The reader has to stay open through the
  // loop, or the FIFO would be refused like "unread".
  const int reader =
      open(dir_.Path("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  struct Case {
    std::string name;
    uint16_t result;
  };
  std::vector<Case> cases = {{"/dev/null", 0},
                             {dir_.Path("FIFO"), 0},
                             {dir_.Path("off.txt"), 0},
                             {dir_.Path("unread"), kDosAccessDenied},
                             {dir_.Path("folder"), kDosAccessDenied}};
  struct stat block {};
  // Not every system has this device, so the case is added only where it is there and is a block
  // device.
  if (stat("/dev/loop0", &block) == 0 && S_ISBLK(block.st_mode)) {
    cases.push_back({"/dev/loop0", kDosAccessDenied});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Prepare(c.name, "bytes"), c.result);
  }
  // What was written in place has no pending entry, so this commit has nothing to do and must
  // still succeed.
  EXPECT_TRUE(platform_.CommitReplacements().ok);
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 5);
  EXPECT_STREQ(got, "bytes");
  close(reader);
  struct stat info {};
  ASSERT_EQ(lstat(dir_.Path("off.txt").c_str(), &info), 0);
  // Had the name been replaced rather than written through, a regular file would stand here
  // instead of the link.
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(DirectoryEntries(root_),
            (std::set<std::string>{"BULLETIN.TXT", "ansi.ans", "fifo", "unread",
                                   "off.txt", "folder"}));
}

// A bulletin linked into a second node's directory keeps the link: its
// bytes are replaced in place once the new text is complete.
TEST_F(PosixReplacementTest, HardLinkedBulletinKeepsItsLinks) {
  ASSERT_EQ(mkdir(dir_.Path("node2").c_str(), 0755), 0);
  // Both names share one inode. Renaming a new file over the first would leave the second with the
  // earlier bytes, which is why the checks read through node2.
  ASSERT_EQ(link(dir_.Path("BULLETIN.TXT").c_str(),
                 dir_.Path("node2/BULLETIN.TXT").c_str()),
            0);
  ASSERT_EQ(Prepare(dir_.Path("BULLETIN.TXT"), "new plain, longer"), 0);
  ASSERT_EQ(Prepare(dir_.Path("ansi.ans"), "new ansi"), 0);
  EXPECT_EQ(ReadWholeFile(dir_.Path("node2/BULLETIN.TXT")), "earlier plain");
  ASSERT_TRUE(platform_.CommitReplacements().ok);
  EXPECT_EQ(ReadWholeFile(dir_.Path("node2/BULLETIN.TXT")),
            "new plain, longer");
  EXPECT_EQ(ReadWholeFile(dir_.Path("ansi.ans")), "new ansi");
  // Now the new text is shorter than what is there, 5 bytes over 17, so a rewrite that did not cut
  // the file to length would leave the old tail.
  ASSERT_EQ(Prepare(dir_.Path("BULLETIN.TXT"), "short"), 0);
  ASSERT_TRUE(platform_.CommitReplacements().ok);
  EXPECT_EQ(ReadWholeFile(dir_.Path("node2/BULLETIN.TXT")), "short");
  EXPECT_EQ(DirectoryEntries(root_),
            (std::set<std::string>{"BULLETIN.TXT", "ansi.ans", "node2"}));
}

// A hard-linked bulletin that another process locks after the check is not
// rewritten under its lock: the commit is refused as access denied, with
// nothing changed, and goes through once the lock is gone.
TEST_F(PosixReplacementTest, HardLinkedBulletinLockedAfterTheCheckWaits) {
  ASSERT_EQ(mkdir(dir_.Path("node2").c_str(), 0755), 0);
  ASSERT_EQ(link(dir_.Path("BULLETIN.TXT").c_str(),
                 dir_.Path("node2/BULLETIN.TXT").c_str()),
            0);
  ASSERT_EQ(Prepare(dir_.Path("BULLETIN.TXT"), "new plain"), 0);
  ASSERT_EQ(Prepare(dir_.Path("ansi.ans"), "new ansi"), 0);
  {
    // The lock is taken through the other link, which is the same file, and only after Prepare,
    // whose own check for locks has already passed.
    LockHolder viewer(dir_.Path("node2/BULLETIN.TXT"),
                      SeenHereOr(LockKind::kFlockShared));
    ASSERT_TRUE(viewer.Holding());
    const DosCall refused = platform_.CommitReplacements();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.value, kDosAccessDenied);
    EXPECT_EQ(ReadWholeFile(dir_.Path("BULLETIN.TXT")), "earlier plain");
    // The second file has no lock on it, yet it must not change either: the commit goes through
    // for both or for neither.
    EXPECT_EQ(ReadWholeFile(dir_.Path("ansi.ans")), "earlier ansi");
  }
  // No new Prepare is needed: a refused commit keeps its replacements pending, so the caller can
  // simply try again.
  ASSERT_TRUE(platform_.CommitReplacements().ok);
  EXPECT_EQ(ReadWholeFile(dir_.Path("node2/BULLETIN.TXT")), "new plain");
}

// A link to nothing gets its file made whole where the link leads, and
// stays a link.
TEST_F(PosixReplacementTest, DanglingLinkGetsAWholeNewFile) {
  ASSERT_EQ(mkdir(dir_.Path("real").c_str(), 0755), 0);
  ASSERT_EQ(symlink("real/made.txt", dir_.Path("link.txt").c_str()), 0);
  ASSERT_EQ(Prepare(dir_.Path("link.txt"), "new"), 0);
  // The new file is made in the directory the link leads to, not beside the link, so that a rename
  // within one directory can put it in place.
  EXPECT_EQ(DirectoryEntries(dir_.Path("real")).size(),
            1u);  // the new file only
  ASSERT_TRUE(platform_.CommitReplacements().ok);
  EXPECT_EQ(ReadWholeFile(dir_.Path("real/made.txt")), "new");
  struct stat info {};
  ASSERT_EQ(lstat(dir_.Path("link.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(DirectoryEntries(dir_.Path("real")),
            std::set<std::string>{"made.txt"});
}

// Run by root, the child takes on the user "nobody", whom the permission
// bits bind.
TEST_F(PosixReplacementTest, UnwritableDirectoryRewritesTheFileInPlace) {
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(mkdir(dir_.Path("locked").c_str(), 0755), 0);
  WriteWholeFile(dir_.Path("locked/plain.txt"), "earlier");
  // The child may be another user, who needs search permission here to reach the directory below.
  chmod(dir_.Path("").c_str(), 0755);
  chmod(dir_.Path("locked/plain.txt").c_str(), 0666);
  // No entry can be added now, but the file itself is writable: making the new file fails, and the
  // replacement falls back to writing in place.
  chmod(dir_.Path("locked").c_str(), 0555);
  const int code = RunInChild([&] {
    // The group goes first: once the user is no longer root, the process may not change its group.
    // Neither can be taken back, hence the child.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      return 10;
    }
    if (Prepare(dir_.Path("locked/plain.txt"), "new") != 0) return 11;
    // The new bytes are there before any commit, which shows that the file was written in place.
    if (ReadWholeFile(dir_.Path("locked/plain.txt")) != "new") return 12;
    return platform_.CommitReplacements().ok ? 0 : 13;
  });
  // Made writable again so that the file in it can be deleted when the temporary directory is
  // cleared away.
  chmod(dir_.Path("locked").c_str(), 0755);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadWholeFile(dir_.Path("locked/plain.txt")), "new");
  EXPECT_EQ(DirectoryEntries(dir_.Path("locked")),
            std::set<std::string>{"plain.txt"});
}

TEST_F(PosixReplacementTest, AnyLockOfAnotherRefusesItAndMakesNothing) {
  for (LockKind kind : {LockKind::kRecordRead, LockKind::kRecordWrite,
                        LockKind::kOfdRead, LockKind::kOfdWrite,
                        LockKind::kFlockShared, LockKind::kFlockExclusive}) {
    SCOPED_TRACE(LockKindName(kind));
    // Kinds of lock that cannot be seen on this system are passed over, as no refusal could be
    // expected for them.
    if (!SeenHere(kind)) continue;
    LockHolder holder(dir_.Path("BULLETIN.TXT"), kind);
    ASSERT_TRUE(holder.Holding());
    // Called directly, as only the creation is of interest. The lock is looked for before the new
    // file is made, so a refusal leaves no extra entry.
    const DosCall created =
        platform_.CreateReplacement(dir_.Path("bulletin.txt").c_str());
    EXPECT_FALSE(created.ok);
    EXPECT_EQ(created.value, kDosAccessDenied);
    EXPECT_EQ(DirectoryEntries(root_), earlierEntries_);
    EXPECT_EQ(ReadWholeFile(dir_.Path("BULLETIN.TXT")), "earlier plain");
  }
}

TEST_F(PosixReplacementTest, FailedCommitReturnsItsCodeAndDiscardCleansUp) {
  ASSERT_EQ(Prepare(dir_.Path("BULLETIN.TXT"), "new plain"), 0);
  ASSERT_EQ(Prepare(dir_.Path("ansi.ans"), "new ansi"), 0);
  // The second target turns into a directory after the check: nothing is
  // renamed, and the changed name is noted.
  ASSERT_EQ(unlink(dir_.Path("ansi.ans").c_str()), 0);
  // A directory cannot be replaced by a file, and it is no longer the file that was checked. The
  // first target is still fine, so this shows that one bad target holds back both.
  ASSERT_EQ(mkdir(dir_.Path("ansi.ans").c_str(), 0755), 0);
  const DosCall committed = platform_.CommitReplacements();
  EXPECT_FALSE(committed.ok);
  EXPECT_EQ(committed.value, kDosGeneralFailure);
  CommitTrouble kind;
  char target[256];
  char other[256];
  // Fills in `kind` and `target`, which have no value before; the test must stop here if nothing
  // was noted.
  ASSERT_TRUE(
      TakeCommitTrouble(&kind, target, sizeof target, other, sizeof other));
  EXPECT_EQ(kind, CommitTrouble::kNameChanged);
  EXPECT_EQ(std::string(target), dir_.Path("ansi.ans"));
  EXPECT_EQ(ReadWholeFile(dir_.Path("BULLETIN.TXT")), "earlier plain");
  platform_.DiscardReplacements();
  // The listing holds names only, so the directory now called ansi.ans counts as the earlier
  // entry; what matters is that both new files are gone.
  EXPECT_EQ(DirectoryEntries(root_), earlierEntries_);
}

TEST_F(PosixReplacementTest, MissingDirectoryIsPathNotFound) {
  const DosCall created =
      platform_.CreateReplacement(dir_.Path("nowhere/plain.txt").c_str());
  EXPECT_FALSE(created.ok);
  // It is the directory that is missing. A missing last part alone would be no error, as the file
  // would be made.
  EXPECT_EQ(created.value, kDosPathNotFound);
  EXPECT_EQ(DirectoryEntries(root_), earlierEntries_);
}

TEST_F(PosixReplacementTest, ExitWithAFailureDiscards) {
  const int code = RunInChild([&] {
    if (Prepare(dir_.Path("BULLETIN.TXT"), "new plain") != 0) return 10;
    if (Prepare(dir_.Path("fresh.txt"), "new file") != 0) return 11;
    // No discard is called here: Exit itself has to remove both new files before it ends the
    // process with this code.
    platform_.Exit(7);
    return 12;  // not reached
  });
  EXPECT_EQ(code, 7);
  EXPECT_EQ(ReadWholeFile(dir_.Path("BULLETIN.TXT")), "earlier plain");
  EXPECT_EQ(DirectoryEntries(root_), earlierEntries_);
}

TEST_F(PosixReplacementTest, FileSizeLimitFailsTheWriteAsDiskFull) {
  const int code = RunInChild([&] {
    const rlimit limit{1000, 1000};
    // The limit of 1000 bytes is below the 1500 written next. Going past it raises SIGXFSZ, which
    // kills a process that neither ignores nor handles it. The hard limit is lowered too, so this
    // belongs in a child.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    const std::string big(1500, 'x');
    if (Prepare(dir_.Path("BULLETIN.TXT"), big) != kDosDiskFull) return 11;
    platform_.Exit(39);
    return 12;  // not reached
  });
  EXPECT_EQ(code, 39);  // alive after the write, not killed by SIGXFSZ
  EXPECT_EQ(ReadWholeFile(dir_.Path("BULLETIN.TXT")), "earlier plain");
  EXPECT_EQ(DirectoryEntries(root_), earlierEntries_);
}

// The file's bytes from a plain open and read, as another node reads them.
std::string ReadAsAnotherNode(const std::string& path) {
  std::string bytes;
  // The descriptor stays on the file it opened even when the name is replaced between two reads.
  // That matters here: 100000 bytes take 25 reads of 4096.
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return "(not opened)";
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, size_t(got));
  }
  close(fd);
  return bytes;
}

// A reader in a loop, while the file is replaced over and over, only ever
// reads one of the versions whole.
TEST_F(PosixReplacementTest, ReaderSeesTheWholeEarlierOrTheWholeNewFile) {
  constexpr int kRounds = 100;
  const std::string path = dir_.Path("BULLETIN.TXT");
  // The versions differ in both length and letter, so a file cut short, or one mixed from the two,
  // equals neither.
  const std::string versions[] = {std::string(100000, 'a'),
                                  std::string(150000, 'b')};
  WriteWholeFile(path, versions[0]);
  int stop[2];
  ASSERT_EQ(pipe(stop), 0);
  const pid_t reader = fork();
  if (reader == 0) {
    close(stop[1]);
    // Lets the loop look for the stop byte between two reads of the file without waiting for it.
    fcntl(stop[0], F_SETFL, O_NONBLOCK);
    int reads = 0;
    char byte;
    while (read(stop[0], &byte, 1) != 1 || reads == 0) {
      const std::string got = ReadAsAnotherNode(path);
      // A failed open counts as well: its text equals neither version, and the name must exist at
      // every moment. _exit leaves the parent's test cleanup alone.
      if (got != versions[0] && got != versions[1]) _exit(1);
      ++reads;
    }
    _exit(0);
  }
  ASSERT_GT(reader, 0);
  close(stop[0]);
  for (int round = 0; round < kRounds; ++round) {
    // The file starts as versions[0], so round 0 writes versions[1] and each round changes the
    // content. The last one, round 99, writes versions[0] again, which is versions[100 % 2].
    const std::string& bytes = versions[(round + 1) % 2];
    const DosCall created = platform_.CreateReplacement(path.c_str());
    ASSERT_TRUE(created.ok);
    // Both lengths are multiples of 1000, so the last piece ends exactly at the end of the string.
    // The many small writes give the reader time to meet an unfinished file.
    for (size_t at = 0; at < bytes.size(); at += 1000) {
      platform_.Write(created.value,
                      reinterpret_cast<const uint8_t*>(bytes.data() + at),
                      1000);
    }
    platform_.Close(created.value);
    ASSERT_TRUE(platform_.CommitReplacements().ok);
  }
  ASSERT_EQ(write(stop[1], "x", 1), 1);
  close(stop[1]);
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a reader saw a partial file";
  EXPECT_EQ(ReadWholeFile(path), versions[kRounds % 2]);
}

// Two runs replacing the same files at once never take each other's new
// file, and each of their replacements is whole.
TEST_F(PosixReplacementTest, TwoProcessesReplacingAtOnceEachSucceed) {
  constexpr int kRounds = 200;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const auto replaceRounds = [&](char letter) {
    char byte;
    // Waits for the start byte. The parent writes two, and each process takes one, so both begin
    // their rounds at nearly the same time.
    if (read(go[0], &byte, 1) != 1) return 10;
    for (int round = 0; round < kRounds; ++round) {
      if (Prepare(dir_.Path("BULLETIN.TXT"), std::string(500, letter)) != 0 ||
          Prepare(dir_.Path("ansi.ans"), std::string(700, letter)) != 0) {
        return 1;
      }
      if (!platform_.CommitReplacements().ok) return 2;
    }
    return 0;
  };
  const pid_t child = fork();
  // _exit skips the destructors: the child's copy of dir_ must not remove the directory while the
  // parent still works in it.
  if (child == 0) _exit(replaceRounds('c'));
  ASSERT_GT(child, 0);
  ASSERT_EQ(write(go[1], "gg", 2), 2);
  // An expectation rather than an assertion, so that the child is waited for even when the
  // parent's own rounds fail.
  EXPECT_EQ(replaceRounds('p'), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(go[0]);
  close(go[1]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string plain = ReadWholeFile(dir_.Path("BULLETIN.TXT"));
  // Which process commits last is open, but the file must hold one process's 500 letters and none
  // of the other's.
  EXPECT_TRUE(plain == std::string(500, 'c') || plain == std::string(500, 'p'));
  EXPECT_EQ(DirectoryEntries(root_), earlierEntries_);
}

// The parameter is the number of the signal to send.
class PosixReplacementStopTest : public PosixReplacementTest,
                                 public testing::WithParamInterface<int> {};

// A run stopped while its new files are written removes them and ends
// with 128 + the signal number.
TEST_P(PosixReplacementStopTest, SignalRemovesTheNewFiles) {
  const int signalNumber = GetParam();
  struct sigaction current {};
  // With no new action given, this only reads the present one. The fixture has made the platform
  // by now, so an ignored signal is one that its handlers left alone.
  sigaction(signalNumber, nullptr, &current);
  if (current.sa_handler == SIG_IGN) {
    GTEST_SKIP() << "the signal was ignored when the tests started, and a "
                    "signal ignored at start stays ignored";
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    const bool made = Prepare(dir_.Path("BULLETIN.TXT"), "new plain") == 0 &&
                      Prepare(dir_.Path("fresh.txt"), "new file") == 0;
    (void)!write(ready[1], made ? "y" : "n", 1);
    while (true) pause();
  }
  ASSERT_GT(child, 0);
  // With the parent's copy of the writing end closed, the read below ends even if the child dies
  // first, and `made` stays 'n'.
  close(ready[1]);
  char made = 'n';
  EXPECT_EQ(read(ready[0], &made, 1), 1);
  close(ready[0]);
  // Not an assertion, as the child pauses without end and must still be stopped and waited for.
  // Its byte also makes sure that the new files exist before the signal is sent.
  EXPECT_EQ(made, 'y');
  EXPECT_EQ(DirectoryEntries(root_).size(), 4u);
  kill(child, signalNumber);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The handler has to end the run by an exit, not by dying of the signal: SIGINT, number 2, gives
  // 130, and SIGTERM, number 15, gives 143.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + signalNumber);
  EXPECT_EQ(ReadWholeFile(dir_.Path("BULLETIN.TXT")), "earlier plain");
  EXPECT_EQ(DirectoryEntries(root_), earlierEntries_);
}

INSTANTIATE_TEST_SUITE_P(Signals, PosixReplacementStopTest,
                         testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& testCase) {
                           // Gives the short name without "SIG", such as INT or TERM, so that a
                           // failing case shows its signal instead of an index.
                           return std::string(sigabbrev_np(testCase.param));
                         });

}  // namespace
}  // namespace logtally::platform
