#include "testing/fake_real_files.h"

#include "platform/posix/posix_platform.h"
#include "testing/fake_platform.h"

namespace logtally::platform {

RealFilesPlatform::RealFilesPlatform() : real_(PosixPlatform()) {}
RealFilesPlatform::~RealFilesPlatform() = default;

std::string RealFilesPlatform::Transcript() { return transcript_.Text(); }

void RealFilesPlatform::Nap(uint32_t ms) {
  real_.Nap(ms);
  if (afterNap) afterNap(transcript_.TextSoFar());
}

Console& RealFilesPlatform::TheConsole() { return transcript_.TheConsole(); }

void RealFilesPlatform::Exit(int code) {
  if (code != 0) real_.DiscardReplacements();
  transcript_.Text();
  throw FakeExit{code};
}

}  // namespace logtally::platform
