/*
 * Turns the environment variable RETRY_COUNT into the number of attempts and keeps that number for
 * the run together with the text it came from. Until ReadRetryCount has run, the number is 5 and
 * the text is empty.
 */
#include "sharedfile/retry_count.h"

#include <cstring>

#include "base/bounded_string.h"
#include "base/number_text.h"
#include "base/run_record.h"
#include "platform/platform.h"
#include "textio/console_file.h"
#include "textio/io_check.h"

namespace logtally {

namespace {

constexpr int16_t kDefaultRetries = 5;
constexpr size_t kValueCapacity = 256;
// Any magnitude beyond this saturates; accumulating stops here.
constexpr int32_t kSaturatedMagnitude = 32768;

struct RetryCountRecord {
  int16_t sharedRetries = kDefaultRetries;
  BoundedString<255> retryCountText;
};
RunRecord<RetryCountRecord> retries;

}  // namespace

int16_t SharedRetries() { return retries->sharedRetries; }

std::string_view RetryCountText() { return retries->retryCountText.View(); }

bool ParseRetryCount(std::string_view text, int16_t& value) {
  size_t blanks = 0;
  while (blanks < text.size() && text[blanks] == ' ') ++blanks;
  int64_t number = 0;
  bool whole =
      ParseSaturatedNumber(text.substr(blanks), kSaturatedMagnitude, number);
  // Only the upper end needs a cut: the magnitude stops at 32768, so "-40000" gives -32768, which
  // fits, while "40000" gives 32768 and becomes 32767.
  value = static_cast<int16_t>(number > INT16_MAX ? INT16_MAX : number);
  return whole;
}

void ReadRetryCount() {
  char value[kValueCapacity];
  platform::Current().GetEnvironment("RETRY_COUNT", value, sizeof value);
  std::string_view text(value, std::strlen(value));
  retries->retryCountText.Assign(text);
  if (!ParseRetryCount(text, retries->sharedRetries))
    retries->sharedRetries = 0;
  // Unparsable text and a plain 0 both end up as 5, but a negative number is kept and allows no
  // attempt at all.
  if (retries->sharedRetries == 0) retries->sharedRetries = kDefaultRetries;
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
