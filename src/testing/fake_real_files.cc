/*
 * Binds the test platform to the real one that the build target selects. A nap runs for real
 * before the test's hook sees the transcript.
 */
#include "testing/fake_real_files.h"

#ifdef _WIN32
#include "platform/windows/windows_platform.h"
#else
#include "platform/posix/posix_platform.h"
#endif
#include "testing/fake_platform.h"

namespace logtally::platform {

#ifdef _WIN32
RealFilesPlatform::RealFilesPlatform() : real_(WindowsPlatform()) {}
#else
RealFilesPlatform::RealFilesPlatform() : real_(PosixPlatform()) {}
#endif
RealFilesPlatform::~RealFilesPlatform() = default;

std::string RealFilesPlatform::Transcript() { return transcript_.Text(); }

void RealFilesPlatform::Nap(uint32_t ms) {
  real_.Nap(ms);
  if (afterNap) afterNap(transcript_.TextSoFar());
}

Console& RealFilesPlatform::TheConsole() { return transcript_.TheConsole(); }

void RealFilesPlatform::Exit(int code) {
  if (code != 0) real_.DiscardReplacements();
  // Called for its effect: it writes out the row in progress before the exception unwinds to
  // whoever catches it.
  transcript_.Text();
  throw FakeExit{code};
}

}  // namespace logtally::platform
