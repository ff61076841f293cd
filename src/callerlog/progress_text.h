// The "Line #" progress text. The counter only grows by one from line to
// line, so its digits are stepped in place instead of formatted anew.
#pragma once

#include <cstdint>
#include <string_view>

namespace logtally {

class ProgressText {
 public:
  // "Line #" followed by `counter` in decimal.
  std::string_view For(int64_t counter);

 private:
  static constexpr int kPrefixLength = 6;  // "Line #"
  bool StepDigits();

  char text_[kPrefixLength + 21] = {'L', 'i', 'n', 'e', ' ', '#'};
  int length_ = 0;
  int64_t value_ = -1;
};

}  // namespace logtally
