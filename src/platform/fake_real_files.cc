/*
 * Pairs the real POSIX platform with a console that writes into a string, and turns Exit into a
 * thrown FakeExit.
 */
#include "platform/fake_real_files.h"

#include "platform/fake_platform.h"
#include "platform/posix_platform.h"
#include "platform/transcript_console.h"

namespace logtally::platform {

RealFilesPlatform::RealFilesPlatform() : real_(PosixPlatform()) {}
RealFilesPlatform::~RealFilesPlatform() = default;

std::string RealFilesPlatform::Transcript() {
  // Finish ends the row in progress, so text written afterwards starts a new transcript row.
  if (console_ != nullptr) console_->Finish();
  return transcript_;
}

void RealFilesPlatform::Nap(uint32_t ms) {
  real_.Nap(ms);
  // The callback sees only rows already written out, not the one in progress.
  if (afterNap) afterNap(transcript_);
}

Console& RealFilesPlatform::TheConsole() {
  ByteSink& sink = *this;
  if (console_ == nullptr) console_ = std::make_unique<TranscriptConsole>(sink);
  return *console_;
}

void RealFilesPlatform::Exit(int code) {
  if (console_ != nullptr) console_->Finish();
  throw FakeExit{code};
}

uint16_t RealFilesPlatform::Put(const uint8_t* bytes, size_t count) {
  transcript_.append(reinterpret_cast<const char*>(bytes), count);
  return 0;
}

}  // namespace logtally::platform
