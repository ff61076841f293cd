// Shared by the fuzz targets: a fresh fake platform per input with every
// module back at its start-of-run state, and a check that aborts (so that
// libFuzzer keeps the input) when an invariant does not hold.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "testing/fake_platform.h"
#include "testing/fresh_run.h"

namespace logtally::fuzz {

// What a new process would see: a fake with no files but those the target
// puts, the date 27 December 1991, no RETRY_COUNT, the console open.
class FreshRun {
 public:
  FreshRun() { StartFreshRun(fake); }
  ~FreshRun() { platform::Install(nullptr); }
  FreshRun(const FreshRun&) = delete;
  FreshRun& operator=(const FreshRun&) = delete;

  platform::FakePlatform fake;
};

// The console transcript shows every byte as its code page 437 glyph in
// UTF-8: the only control byte left in it is the LF that ends each row.
inline bool IsCleanTranscript(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    size_t length = byte < 0x80 ? 1 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    if (length == 0 || byte >= 0xF0 || i + length > text.size()) return false;
    if (length == 1 && ((byte < 32 && byte != '\n') || byte == 127)) {
      return false;
    }
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
  std::abort();
}

}  // namespace logtally::fuzz

#define FUZZ_CHECK(condition)         \
  ((condition) ? static_cast<void>(0) \
               : ::logtally::fuzz::Broken(#condition, __FILE__, __LINE__))
