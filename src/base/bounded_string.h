// Fixed-capacity text that carries its own length and never allocates.
// Assigning or appending past the capacity keeps the first N characters.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace logtally {

template <int N>
class BoundedString {
  static_assert(N >= 1 && N <= 255, "width must be 1..255");

 public:
  static constexpr int kCapacity = N;

  BoundedString() = default;
  explicit BoundedString(std::string_view text) { Assign(text); }

  void Assign(std::string_view text) {
    length_ = 0;
    Append(text);
  }
  void Append(std::string_view text) {
    size_t room = N - length_;
    size_t count = text.size() < room ? text.size() : room;
    if (count == 0) return;
    std::memcpy(chars_ + length_, text.data(), count);
    length_ = static_cast<uint8_t>(length_ + count);
  }
  void Append(char c) {
    if (length_ < N) chars_[length_++] = c;
  }
  void Clear() { length_ = 0; }
  // Appends blanks until the text holds `width` characters.
  void PadTo(int width) {
    int end = width < N ? width : N;
    if (length_ >= end) return;
    std::memset(chars_ + length_, ' ', static_cast<size_t>(end - length_));
    length_ = static_cast<uint8_t>(end);
  }

  int Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  std::string_view View() const { return {chars_, length_}; }
  // Column counted from 1; '\0' when the column lies beyond the text.
  char At(int column) const {
    return column >= 1 && column <= length_ ? chars_[column - 1] : '\0';
  }
  // Characters from `column` (from 1), at most `count` of them.
  std::string_view Columns(int column, int count) const {
    if (column < 1 || column > length_ || count <= 0) return {};
    size_t start = static_cast<size_t>(column - 1);
    size_t available = length_ - start;
    return {chars_ + start, count < static_cast<int>(available)
                                ? static_cast<size_t>(count)
                                : available};
  }

  // Raw access for readers that fill the text in place.
  char* Data() { return chars_; }
  void SetLength(int length) { length_ = static_cast<uint8_t>(length); }

  friend bool operator==(const BoundedString& a, const BoundedString& b) {
    return a.View() == b.View();
  }
  friend bool operator==(const BoundedString& a, std::string_view b) {
    return a.View() == b;
  }

 private:
  uint8_t length_ = 0;
  char chars_[N] = {};
};

}  // namespace logtally
