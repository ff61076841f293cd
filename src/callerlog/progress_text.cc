#include "callerlog/progress_text.h"

#include <cstring>

#include "base/number_text.h"

namespace logtally {

std::string_view ProgressText::For(int64_t counter) {
  bool stepped = value_ >= 0 && counter == value_ + 1 && StepDigits();
  if (!stepped) {
    length_ = kPrefixLength + FormatDecimal(counter, text_ + kPrefixLength);
  }
  value_ = counter;
  return {text_, static_cast<size_t>(length_)};
}

// Adds one to the digits; false when they are all nines (a new digit is
// needed, which the full formatting gives).
bool ProgressText::StepDigits() {
  for (int i = length_ - 1; i >= kPrefixLength; --i) {
    if (text_[i] != '9') {
      ++text_[i];
      return true;
    }
    text_[i] = '0';
  }
  return false;
}

}  // namespace logtally
