#include "textio/byte_order_mark.h"

#include <cstring>

#include "textio/io_check.h"

namespace logtally {

void SkipByteOrderMark(TextFile& file, std::string_view operation) {
  constexpr uint8_t kMark[] = {0xEF, 0xBB, 0xBF};
  AtEndOfFile(file);
  CheckIo(file, operation);
  const uint16_t available =
      static_cast<uint16_t>(file.BufferEnd - file.BufferPos);
  if (available < sizeof kMark) return;
  if (std::memcmp(file.Buffer + file.BufferPos, kMark, sizeof kMark) != 0) {
    return;
  }
  file.BufferPos = static_cast<uint16_t>(file.BufferPos + sizeof kMark);
}

}  // namespace logtally
