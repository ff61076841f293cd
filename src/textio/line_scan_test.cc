/*
 * Exercises scanning and copying at lengths on both sides of the block boundaries, where the code
 * switches between whole blocks, an overlapping last block and single bytes. Scan inputs are
 * filled with near misses, so a candidate that ends no line must be passed over.
 */
#include "textio/line_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace logtally {
namespace {

// Bytes that look like line ends to a coarse test (all below 27) but are
// text, and bytes above 127, which an unsigned comparison must not mistake.
const std::string kTextBytes = std::string("ab\t\x01\x19\x1b \x80\xff", 9);

TEST(LineScan, FindsTheFirstLineEndAtEveryPositionAndLength) {
  for (uint8_t end : {uint8_t{13}, uint8_t{10}, uint8_t{26}}) {
    for (size_t count = 0; count <= 100; ++count) {
      // With `at` equal to `count` no line end is planted inside, and the expected result is
      // `count` itself.
      for (size_t at = 0; at <= count; ++at) {
        std::vector<uint8_t> bytes(count + 16);
        for (size_t i = 0; i < bytes.size(); ++i) {
          bytes[i] = static_cast<uint8_t>(kTextBytes[i % kTextBytes.size()]);
        }
        if (at < count) bytes[at] = end;
        // A line end beyond `count` must not be found.
        bytes[count] = 13;
        // For a count of 20, readable 20 scans one block and then the overlapping bytes 4 to 19;
        // readable 36 loads a second whole block from 16, past the count.
        for (size_t readable : {count, count + 16}) {
          EXPECT_EQ(LineTextLength(bytes.data(), count, readable), at)
              << "end " << int{end} << " count " << count << " at " << at
              << " readable " << readable;
        }
      }
    }
  }
}

TEST(LineScan, TheSpanScanFindsTheFirstLineEndOrNone) {
  std::vector<uint8_t> bytes(kLineSpan);
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<uint8_t>(kTextBytes[i % kTextBytes.size()]);
  }
  EXPECT_EQ(LineTextLengthInSpan(bytes.data()), kNoLineEnd);
  // Going downwards leaves the later line ends in place, so the scan must pick the lowest of
  // several.
  for (size_t at = kLineSpan; at-- > 0;) {
    bytes[at] = 10;
    EXPECT_EQ(LineTextLengthInSpan(bytes.data()), at);
  }
}

TEST(LineScan, LineEndLengths) {
  struct Case {
    const char* bytes;
    size_t available;
    size_t length;
  };
  const Case cases[] = {
      {"\r\n", 2, 2}, {"\r\r", 2, 1}, {"\rx", 2, 1}, {"\n\r", 2, 1},
      {"\nx", 1, 1},  {"\x1a", 1, 0}, {"x", 1, 0},   {"\r", 1, kLineEndSplit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        LineEndLength(reinterpret_cast<const uint8_t*>(c.bytes), c.available),
        c.length)
        << int{static_cast<uint8_t>(c.bytes[0])} << " of " << c.available;
  }
}

TEST(LineScan, CopiesEveryLength) {
  std::string source(100, ' ');
  for (size_t i = 0; i < source.size(); ++i) {
    source[i] = static_cast<char>('A' + i % 26);
  }
  for (size_t count = 0; count <= source.size(); ++count) {
    std::string copy(source.size(), '.');
    CopyLineText(copy.data(), source.data(), count);
    // The dots show that nothing past `count` is written, even by the overlapping last move: bytes
    // 4 to 19 for a count of 20.
    EXPECT_EQ(copy,
              source.substr(0, count) + std::string(source.size() - count, '.'))
        << count;
  }
}

TEST(LineScan, BlockCopiesCarryAtLeastTheCountedBytes) {
  std::string source(kLineCopyWidth, ' ');
  for (size_t i = 0; i < source.size(); ++i) {
    source[i] = static_cast<char>('A' + i % 26);
  }
  for (size_t count = 0; count <= kLineCopyWidth; ++count) {
    std::string copy(kLineCopyWidth, '.');
    CopyLineBlocks(copy.data(), source.data(), count);
    // Compares the prefix alone, since a count of 5 still moves 32 bytes and 33 moves all 80.
    EXPECT_EQ(copy.substr(0, count), source.substr(0, count)) << count;
  }
}

}  // namespace
}  // namespace logtally
