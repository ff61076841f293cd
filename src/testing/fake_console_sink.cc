/*
 * Keeps console bytes in memory, or returns the set failure code and keeps nothing.
 */
#include "testing/fake_console_sink.h"

namespace logtally::platform {

uint16_t FakeConsoleSink::Put(const uint8_t* bytes, size_t count) {
  if (failure_ != 0) return failure_;
  bytes_.append(reinterpret_cast<const char*>(bytes), count);
  return 0;
}

}  // namespace logtally::platform
