// The shared file layer on real files, beside a real second process.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "run/run_sequence.h"
#include "sharedfile/dos_state.h"
#include "sharedfile/retry_count.h"
#include "sharedfile/shared_driver.h"
#include "sharedfile/shared_open.h"
#include "testing/fake_platform.h"
#include "testing/fake_real_files.h"
#include "testing/fresh_run.h"
#include "testing/posix_test_support.h"
#include "textio/console_file.h"

namespace logtally {
namespace {

using platform::LockHolder;
using platform::LockKind;

// Runs the file layer on real files in a temporary directory, while the console output is
// collected in a transcript. Each test starts a fresh run on its own platform object, which
// TearDown uninstalls before the object is destroyed.
class SharedFilesPosixTest : public ::testing::Test {
 protected:
  void SetUp() override { StartFreshRun(system); }
  void TearDown() override { platform::Install(nullptr); }

  // Adds the user and system time of this process, so time spent asleep does not count: 2 s and
  // 500000 microseconds give 2.5.
  static double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }

  platform::RealFilesPlatform system;
  platform::ScopedTempDir dir;
};

TEST_F(SharedFilesPosixTest,
       AMissingFileIsSilentAndAMissingDirectoryIsReported) {
  EXPECT_EQ(SharedOpen(dir.Path("nothing"), 0), kNoFile);
  // The code is still 2 because nothing was reported; a report would have replaced it with 65535.
  EXPECT_EQ(DosResult(), 2);
  EXPECT_EQ(system.Transcript(), "");
  EXPECT_EQ(SharedOpen(dir.Path("nodir/LOG1"), 0), kNoFile);
  EXPECT_EQ(system.Transcript(), " DOS error [DIR NOT FOUND] on file [" +
                                     dir.Path("nodir/LOG1") +
                                     "] during [OPEN]\n");
}

TEST_F(SharedFilesPosixTest, ALockedFileIsRetriedUntilTheOtherProcessLetsGo) {
  const std::string path = dir.Path("CALLER1");
  platform::WriteWholeFile(path, "line\r\n");
  LockHolder holder(path, SeenHereOr(LockKind::kFlockExclusive));
  ASSERT_TRUE(holder.Holding());
  // Runs after a nap, that is, during the pause that follows a report. Once the transcript holds
  // two refusals the lock is released, so the third of the five default attempts can succeed.
  system.afterNap = [&](const std::string& transcript) {
    size_t reports = 0;
    for (size_t at = transcript.find("ACCESS DENIED"); at != std::string::npos;
         at = transcript.find("ACCESS DENIED", at + 1)) {
      ++reports;
    }
    if (reports >= 2) holder.Release();
  };
  double cpuBefore = CpuSeconds();
  TextFile file;
  AssignShared(file, path);
  OpenForReading(file);
  EXPECT_EQ(PendingIoError(), 0);
  BoundedString<10> text;
  ReadText(file, text);
  EXPECT_EQ(text.View(), "line");
  const std::string report =
      " DOS error [ACCESS DENIED] on file [" + path + "] during [OPEN]\n";
  // The whole transcript is compared, so a third report or any other console line fails the test.
  EXPECT_EQ(system.Transcript(), report + report);
  // Two pauses of three seconds cost next to no processor time.
  EXPECT_LT(CpuSeconds() - cpuBefore, 0.5);
  CloseFile(file);
}

TEST_F(SharedFilesPosixTest, AWriteToAFullDeviceFailsAndEndsTheRun) {
  TextFile file;
  AssignShared(file, "/dev/full");
  CreateForWriting(file);
  ASSERT_EQ(PendingIoError(), 0) << system.Transcript();
  // 200 characters exceed the 128-character buffer, so a write has to reach the device before the
  // file is closed. On Linux /dev/full can be opened, but writes to it fail for lack of space.
  WriteText(file, std::string(200, 'x'));
  // SharedWrite has already reported the failure, so FailureNumber finds 65535 in DosResult
  // instead of the DOS code.
  EXPECT_EQ(TakePendingIoError(), 0xFFFF);
  EXPECT_NE(system.Transcript().find("on file [/dev/full] during [WRITE]"),
            std::string::npos);
}

}  // namespace
}  // namespace logtally
