// The consoles of the test platforms: a ByteSink that keeps every byte it
// takes and can be told to fail, and the plain transcript console on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/console/console_sink.h"
#include "platform/console/transcript_console.h"

namespace logtally::platform {

class FakeConsoleSink final : public ByteSink {
 public:
  uint16_t Put(const uint8_t* bytes, size_t count) override {
    if (failure_ != 0) return failure_;
    bytes_.append(reinterpret_cast<const char*>(bytes), count);
    return 0;
  }

  // From now on every Put fails with `code` and keeps nothing.
  void FailWith(uint16_t code) { failure_ = code; }
  // Keeps text that did not go through Put, even after FailWith.
  void Append(const char* text, size_t length) { bytes_.append(text, length); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  uint16_t failure_ = 0;
};

// A transcript console whose text is kept in memory.
class FakeTranscript {
 public:
  FakeTranscript() : console_(sink_) {}

  Console& TheConsole() { return console_; }
  // Everything written so far, the row in progress written out.
  const std::string& Text() {
    console_.Finish();
    return sink_.bytes();
  }
  // The transcript without writing out the row in progress.
  const std::string& TextSoFar() const { return sink_.bytes(); }
  // Appends text that did not go through the console (diagnostics).
  void Append(const char* text, size_t length) { sink_.Append(text, length); }
  // Every console write from now on fails with `code`.
  void Fail(uint16_t code) { sink_.FailWith(code); }

 private:
  FakeConsoleSink sink_;
  TranscriptConsole console_;
};

}  // namespace logtally::platform
