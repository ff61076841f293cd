// A test fixture with the fake platform installed, every module reset and
// the console open.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "run/run_sequence.h"
#include "sharedfile/retry_count.h"
#include "testing/fake_platform.h"
#include "textio/console_file.h"

namespace logtally {

class FakePlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Install(&fake);
    ResetAllState();
    ReadRetryCount();
    OpenConsole();
  }
  void TearDown() override { platform::Install(nullptr); }

  // Runs `step` and returns the exit code it ended the run with, or -1 when
  // it returned normally.
  static int ExitCodeOf(const std::function<void()>& step) {
    try {
      step();
    } catch (const platform::FakeExit& exit) {
      return exit.code;
    }
    return -1;
  }

  platform::FakePlatform fake;
};

}  // namespace logtally
