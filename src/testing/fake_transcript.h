// The console of the test platforms: a plain transcript kept in memory,
// with a console failure that a test can inject.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/console/console_sink.h"
#include "platform/console/transcript_console.h"

namespace logtally::platform {

class FakeTranscript : private ByteSink {
 public:
  FakeTranscript() : console_(*this) {}

  Console& TheConsole() { return console_; }
  // Everything written so far, the row in progress written out.
  const std::string& Text() {
    console_.Finish();
    return text_;
  }
  // The transcript without writing out the row in progress.
  const std::string& TextSoFar() const { return text_; }
  // Appends text that did not go through the console (diagnostics).
  void Append(const char* text, size_t length) { text_.append(text, length); }
  // Every console write from now on fails with `code`.
  void Fail(uint16_t code) { failure_ = code; }

 private:
  uint16_t Put(const uint8_t* bytes, size_t count) override {
    if (failure_ != 0) return failure_;
    text_.append(reinterpret_cast<const char*>(bytes), count);
    return 0;
  }

  std::string text_;
  uint16_t failure_ = 0;
  TranscriptConsole console_;
};

}  // namespace logtally::platform
