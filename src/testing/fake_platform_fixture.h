// A test fixture with the fake platform installed, every module reset and
// the console open.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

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

  // Sets RETRY_COUNT and reads it again, as a new run would.
  void SetRetryCount(const char* value) {
    fake.SetEnvironment("RETRY_COUNT", value);
    ReadRetryCount();
  }

  // The console line that reports a failed DOS call.
  static std::string DosReport(const std::string& error,
                               const std::string& name,
                               const std::string& operation) {
    return " DOS error [" + error + "] on file [" + name + "] during [" +
           operation + "]\n";
  }

  static std::string Repeated(int times, const std::string& line) {
    std::string all;
    for (int i = 0; i < times; ++i) all += line;
    return all;
  }

  platform::FakePlatform fake;
};

}  // namespace logtally
