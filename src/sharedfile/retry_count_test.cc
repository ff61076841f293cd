/*
 * Checks which count each form of RETRY_COUNT yields, from unset and malformed text to numbers far
 * beyond 16 bits.
 */
#include "sharedfile/retry_count.h"

#include "testing/fake_platform_fixture.h"

namespace logtally {
namespace {

class SharedRetriesTest : public FakePlatformTest {};

TEST_F(SharedRetriesTest, RetryCountIsReadFromTheEnvironment) {
  struct Case {
    const char* value;  // nullptr: not set
    int16_t retries;
  };
  // Some large values tell saturating from wrapping: cut to 16 bits, 65537 and 4294967297 would
  // both become 1.
  const Case cases[] = {
      {nullptr, 5},
      {"", 5},
      {"0", 5},
      {"many", 5},
      {"3 ", 5},
      {" 3", 3},
      {"$A", 10},
      {"$", 5},
      {"-", 5},
      {"-1", -1},
      {"+7", 7},
      {"32767", 32767},
      {"-32768", -32768},
      // Beyond the 16-bit range the count saturates, however long it is.
      {"32768", 32767},
      {"65536", 32767},
      {"65537", 32767},
      {"100000", 32767},
      {"4294967297", 32767},
      {"99999999999", 32767},
      {"$FFFFFFFFFFFF", 32767},
      {"-32769", -32768},
      {"-99999999999", -32768},
  };
  for (const Case& c : cases) {
    platform::FakePlatform local;
    platform::Install(&local);
    // A fresh platform without this call stands for the unset variable.
    if (c.value != nullptr) local.SetEnvironment("RETRY_COUNT", c.value);
    ReadRetryCount();
    EXPECT_EQ(SharedRetries(), c.retries) << (c.value ? c.value : "unset");
  }
  platform::Install(&fake);
  // The count is global and still holds the last case's -32768, which would allow later tests no
  // attempt.
  SetRetryCount("5");
}

}  // namespace
}  // namespace logtally
