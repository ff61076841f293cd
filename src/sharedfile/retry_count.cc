#include "sharedfile/retry_count.h"

#include <cstring>

#include "base/number_text.h"
#include "platform/platform.h"

namespace logtally {

namespace {
constexpr int16_t kDefaultRetries = 5;
constexpr size_t kValueCapacity = 256;
int16_t sharedRetries = kDefaultRetries;
}  // namespace

int16_t SharedRetries() { return sharedRetries; }

void ReadRetryCount() {
  char value[kValueCapacity];
  platform::Current().GetEnvironment("RETRY_COUNT", value, sizeof value);
  int errorColumn = 0;
  int32_t number = TextToNumber({value, std::strlen(value)}, errorColumn);
  sharedRetries = static_cast<int16_t>(static_cast<uint16_t>(number));
  if (sharedRetries == 0) sharedRetries = kDefaultRetries;
}

}  // namespace logtally
