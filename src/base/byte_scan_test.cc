#include "base/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace logtally {
namespace {

size_t Find(const std::string& text, uint8_t a, uint8_t b) {
  return FindEitherByte(reinterpret_cast<const uint8_t*>(text.data()),
                        text.size(), a, b);
}

TEST(ByteScanTest, FindsTheFirstOfEitherByteAtEveryPosition) {
  for (size_t length = 0; length <= 40; ++length) {
    for (size_t at = 0; at < length; ++at) {
      std::string text(length, 'x');
      text[at] = '\r';
      if (at + 1 < length) text[at + 1] = '\x1a';
      EXPECT_EQ(Find(text, '\r', 26), at) << length << " " << at;
      EXPECT_EQ(Find(text, 26, '\r'), at) << length << " " << at;
    }
    EXPECT_EQ(Find(std::string(length, 'x'), '\r', 26), length);
  }
}

TEST(ByteScanTest, BytesNextToTheValuesAreNoMatch) {
  // 12, 14, 25, 27, 141 and 154 differ from 13 and 26 in one place only.
  std::string text = "\x0c\x0e\x19\x1b\x8d\x9a\x0c\x0e\x19\x1b\x8d\x9a";
  EXPECT_EQ(Find(text, '\r', 26), text.size());
  EXPECT_EQ(Find(text + "\r", '\r', 26), text.size());
  EXPECT_EQ(Find(std::string("\x01\x00\x0d", 3), 0x0d, 0x1a), 2u);
}

TEST(ByteScanTest, ComparesTheCountedBytesOnlyAtEveryLengthAndPosition) {
  // Two buffers of their own, of bytes that differ from word to word, each
  // run compared from every start within a word.
  std::string left(64, '\0');
  for (size_t i = 0; i < left.size(); ++i) left[i] = char('a' + i % 23);
  for (size_t start = 0; start < 8; ++start) {
    for (size_t count = 0; count <= 40; ++count) {
      const std::string right = left;
      EXPECT_TRUE(SameBytes(left.data() + start, right.data() + start, count))
          << start << " " << count;
      // One byte changed, within the run (a difference) or past it (none).
      for (size_t at = 0; at < count + 8; ++at) {
        std::string changed = left;
        changed[start + at] = '#';
        EXPECT_EQ(SameBytes(left.data() + start, changed.data() + start, count),
                  at >= count)
            << start << " " << count << " " << at;
      }
    }
  }
}

TEST(ByteScanTest, CopiesEveryLength) {
  std::string source(100, '\0');
  for (size_t i = 0; i < source.size(); ++i) source[i] = char('a' + i % 26);
  for (size_t count = 0; count <= 70; ++count) {
    std::string target(80, '-');
    CopyBytes(target.data() + 3, source.data(), count);
    EXPECT_EQ(target, std::string(3, '-') + source.substr(0, count) +
                          std::string(77 - count, '-'))
        << count;
  }
}

}  // namespace
}  // namespace logtally
