// A ByteSink for tests: keeps every byte it takes, and can be told to fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/console/console_sink.h"

namespace logtally::platform {

class FakeConsoleSink final : public ByteSink {
 public:
  uint16_t Put(const uint8_t* bytes, size_t count) override;

  // From now on every Put fails with `code` and keeps nothing.
  void FailWith(uint16_t code) { failure_ = code; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  uint16_t failure_ = 0;
};

}  // namespace logtally::platform
