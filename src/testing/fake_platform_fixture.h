// A test fixture with the fake platform installed, every module reset and
// the console open.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "testing/fake_platform.h"
#include "testing/fresh_run.h"

namespace logtally {

class FakePlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { StartFreshRun(fake); }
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
