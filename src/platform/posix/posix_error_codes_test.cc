/*
 * Checks the DOS error codes that come back when opens, creates and handle calls fail, using real
 * files, directories, a fifo, a socket and devices. Each test gets a fresh directory holding
 * file.txt and folder, and Attempt turns a table's Call into the platform call. A DosCall's value
 * is the error code when ok is false and the new handle when an open succeeds, so ok is checked
 * before the value is used.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "gtest/gtest.h"
#include "platform/posix/posix_platform.h"
#include "testing/posix_test_support.h"

namespace logtally::platform {
namespace {

enum class Call { kOpenRead, kOpenReadWrite, kCreate };

// The low bits of the open mode choose the access: 0x40 reads and 0x42 reads and writes; the
// write-only open of /dev/full further down uses 0x41.
DosCall Attempt(Call call, const std::string& name) {
  Platform& platform = PosixPlatform();
  switch (call) {
    case Call::kOpenRead:
      return platform.Open(name.c_str(), 0x40);
    case Call::kOpenReadWrite:
      return platform.Open(name.c_str(), 0x42);
    case Call::kCreate:
      return platform.Create(name.c_str(), 0);
  }
  return {};
}

class PosixErrorCodesTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteWholeFile(dir_.Path("file.txt"), "text");
    mkdir(dir_.Path("folder").c_str(), 0755);
  }
  ScopedTempDir dir_;
};

TEST_F(PosixErrorCodesTest, FailedOpensAndCreatesGiveTheDosCode) {
  struct Case {
    const char* what;
    Call call;
    const char* name;
    uint16_t code;
  };
  // The system reports ENOENT both for a missing file and for a missing directory on the way to
  // it, so errno alone cannot separate the first cases from the "nowhere" ones. POSIX also lets a
  // directory be opened read-only, so that refusal cannot come from a failed open alone.
  const Case cases[] = {
      {"missing file", Call::kOpenRead, "missing.txt", kDosFileNotFound},
      {"missing file, read/write", Call::kOpenReadWrite, "missing.txt",
       kDosFileNotFound},
      {"missing directory", Call::kOpenRead, "nowhere/file.txt",
       kDosPathNotFound},
      {"missing directory, deeper", Call::kOpenRead, "no/where/file.txt",
       kDosPathNotFound},
      {"create in a missing directory", Call::kCreate, "nowhere/new.txt",
       kDosPathNotFound},
      {"file used as a directory", Call::kOpenRead, "file.txt/inner",
       kDosPathNotFound},
      {"create under a file", Call::kCreate, "file.txt/inner",
       kDosPathNotFound},
      {"directory opened for reading", Call::kOpenRead, "folder",
       kDosAccessDenied},
      {"directory opened read/write", Call::kOpenReadWrite, "folder",
       kDosAccessDenied},
      {"directory created over", Call::kCreate, "folder", kDosAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DosCall result = Attempt(c.call, dir_.Path(c.name));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.value, c.code);
  }
}

// Reading anything but a regular file could wait for a writer forever or
// never reach an end; it is refused at once.
TEST_F(PosixErrorCodesTest, NonRegularFilesAreRefusedForReading) {
  ASSERT_EQ(mkfifo(dir_.Path("fifo").c_str(), 0644), 0);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir_.Path("socket");
  // Strictly less, because the copy below also takes the terminating zero.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  // bind alone makes the socket's file; nothing needs to listen on it.
  ASSERT_EQ(
      bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(symlink("fifo", dir_.Path("link-to-fifo").c_str()), 0);
  // "FIFO" differs from the fifo's name only in case and must still give access denied, not file
  // not found, so the name has to be matched without regard to case before the type is judged. The
  // link shows that the target's type counts. With no writer on the fifo, a plain blocking open
  // would hang the test here.
  const std::string names[] = {
      dir_.Path("fifo"), dir_.Path("FIFO"), dir_.Path("link-to-fifo"),
      socketPath,        "/dev/zero",       "/dev/null"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const DosCall result = Attempt(Call::kOpenRead, name);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.value, kDosAccessDenied);
  }
  close(listener);
}

TEST_F(PosixErrorCodesTest, ReadOnlyFileRefusesWritingButNotReading) {
  if (geteuid() == 0)
    GTEST_SKIP() << "run as root, who may write a read-only file: the refusal "
                    "cannot be seen";
  const std::string path = dir_.Path("file.txt");
  chmod(path.c_str(), 0444);
  for (Call call : {Call::kOpenReadWrite, Call::kCreate}) {
    const DosCall result = Attempt(call, path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.value, kDosAccessDenied);
  }
  // The same 0444 file opens for reading, which shows that the refusals above come from the access
  // asked for and not from the file as such.
  const DosCall reading = Attempt(Call::kOpenRead, path);
  ASSERT_TRUE(reading.ok);
  PosixPlatform().Close(reading.value);
}

TEST_F(PosixErrorCodesTest, HandleNeverOpenedIsInvalid) {
  Platform& platform = PosixPlatform();
  const uint16_t handle = 0xFFFF;
  uint8_t byte = 0;
  int32_t position = 0;
  // The last entry uses descriptor 0, which the process normally has open: a number counts as a
  // handle only if the platform gave it out, not because the system knows it.
  const DosCall results[] = {
      platform.Read(handle, &byte, 1),
      platform.Write(handle, &byte, 1),
      platform.Seek(handle, 0, kSeekFromStart, &position),
      platform.Close(handle),
      platform.Read(STDIN_FILENO, &byte, 1),
  };
  for (const DosCall& result : results) {
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.value, kDosInvalidHandle);
  }
}

TEST_F(PosixErrorCodesTest, ClosedHandleIsInvalid) {
  Platform& platform = PosixPlatform();
  const DosCall opened = Attempt(Call::kOpenRead, dir_.Path("file.txt"));
  ASSERT_TRUE(opened.ok);
  EXPECT_TRUE(platform.Close(opened.value).ok);
  // Nothing may be opened between the two closes, since a new file could be given the same handle
  // and the second close would then succeed.
  const DosCall again = platform.Close(opened.value);
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.value, kDosInvalidHandle);
}

TEST_F(PosixErrorCodesTest, WriteToFullDiskFails) {
  Platform& platform = PosixPlatform();
  // /dev/full opens normally and fails every write with ENOSPC, so the error has to come from
  // Write itself, not from a later Close.
  const DosCall opened = platform.Open("/dev/full", 0x41);
  ASSERT_TRUE(opened.ok);
  const uint8_t record[128] = {'x'};
  const DosCall written = platform.Write(opened.value, record, sizeof record);
  EXPECT_FALSE(written.ok);
  EXPECT_EQ(written.value, 39);  // disk full
  platform.Close(opened.value);
}

}  // namespace
}  // namespace logtally::platform
