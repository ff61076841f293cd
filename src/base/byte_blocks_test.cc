// The sixteen-byte tests and moves; the plain build runs them too, so the
// vector code and its stand-in answer the same cases.
#include "base/byte_blocks.h"

#include <gtest/gtest.h>

#include <string>

namespace logtally {
namespace {

const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

TEST(ByteBlocksTest, MarksEqualAndLowBytesAtEveryPosition) {
  // 0x80 and above must not count as low: the compare is unsigned.
  const std::string block = "a\x1a\x1b(\r\n\x80\xff((x\x19 z\x01(";
  ASSERT_EQ(block.size(), 16u);
  uint32_t opens = 0;
  uint32_t low = 0;
  for (int i = 0; i < 16; ++i) {
    const auto byte = static_cast<uint8_t>(block[static_cast<size_t>(i)]);
    if (byte == '(') opens |= 1u << i;
    if (byte <= 26) low |= 1u << i;
  }
  EXPECT_EQ(EqualBytes16(Bytes(block), '('), opens);
  EXPECT_EQ(BytesAtMost16(Bytes(block), 26), low);
  EXPECT_EQ(BytesAtMost16(Bytes(block), 0), 0u);
  EXPECT_EQ(BytesAtMost16(Bytes(block), 0xFF), 0xFFFFu);
}

TEST(ByteBlocksTest, TwoBlocksAreTheSameOnlyWhenEveryByteIs) {
  const std::string name = "Alexandra Bartholomew-Smi";  // 25 bytes
  for (size_t at = 0; at < name.size(); ++at) {
    std::string other = name;
    other[at] = static_cast<char>(other[at] ^ 0x40);
    EXPECT_FALSE(SameTwoBlocks16(name.data(), other.data(), 9)) << at;
  }
  EXPECT_TRUE(SameTwoBlocks16(name.data(), std::string(name).data(), 9));
}

TEST(ByteBlocksTest, KeepsTheMaskedBytesAndAddsTheFill) {
  const std::string from = "abcdefghijklmnop";
  uint8_t keep[16];
  uint8_t fill[16];
  for (int i = 0; i < 16; ++i) {
    keep[i] = i < 5 ? 0xFF : 0;
    fill[i] = i < 5 ? 0 : ' ';
  }
  char to[17] = {};
  KeepAndFill16(to, from.data(), keep, fill);
  EXPECT_EQ(std::string(to), "abcde           ");
}

}  // namespace
}  // namespace logtally
