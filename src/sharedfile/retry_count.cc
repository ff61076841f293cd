#include "sharedfile/retry_count.h"

#include <cstring>

#include "base/bounded_string.h"
#include "platform/platform.h"
#include "textio/console_file.h"
#include "textio/io_check.h"

namespace logtally {

namespace {

constexpr int16_t kDefaultRetries = 5;
constexpr size_t kValueCapacity = 256;
// Any magnitude beyond this saturates; accumulating stops here.
constexpr int32_t kSaturatedMagnitude = 32768;

int16_t sharedRetries = kDefaultRetries;
BoundedString<255> retryCountText;

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  return value < base ? value : -1;
}

int16_t Saturate(int32_t magnitude, bool negative) {
  if (negative) return static_cast<int16_t>(-magnitude);
  return static_cast<int16_t>(magnitude > INT16_MAX ? INT16_MAX : magnitude);
}

}  // namespace

int16_t SharedRetries() { return sharedRetries; }

std::string_view RetryCountText() { return retryCountText.View(); }

bool ParseRetryCount(std::string_view text, int16_t& value) {
  value = 0;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int base = 10;
  bool negative = false;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  int32_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    if (magnitude > kSaturatedMagnitude) magnitude = kSaturatedMagnitude;
  }
  value = Saturate(magnitude, negative);
  return true;
}

void ReadRetryCount() {
  char value[kValueCapacity];
  platform::Current().GetEnvironment("RETRY_COUNT", value, sizeof value);
  std::string_view text(value, std::strlen(value));
  retryCountText.Assign(text);
  if (!ParseRetryCount(text, sharedRetries)) sharedRetries = 0;
  if (sharedRetries == 0) sharedRetries = kDefaultRetries;
}

void ReportNoAttemptAllowed() {
  TextFile& console = Console();
  WriteText(console, "RETRY_COUNT is ");
  WriteText(console, RetryCountText());
  WriteText(console, ": no attempt is made to open or read a file");
  WriteLineEnd(console);
  EndStatement(console);
}

}  // namespace logtally
