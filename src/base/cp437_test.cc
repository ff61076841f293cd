/*
 * Checks the byte-to-UTF-8 table at sample points and over the whole printable ASCII range, then
 * checks that an append which does not fit leaves the buffer usable.
 */
#include "base/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace logtally {
namespace {

struct GlyphCase {
  int byte;
  const char* utf8;
};

TEST(Cp437Test, BytesMapToTheirScreenCharacters) {
  const GlyphCase cases[] = {
      {0, " "},        {1, "\u263A"},   {26, "\u2192"},  {27, "\u2190"},
      {32, " "},       {65, "A"},       {126, "~"},      {127, "\u2302"},
      {128, "\u00C7"}, {179, "\u2502"}, {196, "\u2500"}, {218, "\u250C"},
      {226, "\u0393"}, {255, "\u00A0"},
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(Cp437Utf8(static_cast<uint8_t>(c.byte)), c.utf8)
        << "byte " << c.byte;
  }
}

TEST(Cp437Test, PrintableAsciiIsUnchanged) {
  for (int byte = 32; byte <= 126; ++byte) {
    EXPECT_EQ(Cp437Utf8(static_cast<uint8_t>(byte)),
              std::string(1, static_cast<char>(byte)));
  }
}

TEST(Cp437Test, AppendFillsTheBufferUntilACharacterNoLongerFits) {
  // Five bytes make the third append fail: A takes one and byte 196 three, so one is left where
  // byte 218 needs three. The b still fits, which shows that a refused append leaves the length
  // alone.
  uint8_t buffer[5];
  size_t length = 0;
  EXPECT_TRUE(AppendCp437Utf8('A', buffer, sizeof buffer, &length));
  EXPECT_TRUE(AppendCp437Utf8(196, buffer, sizeof buffer, &length));
  EXPECT_FALSE(AppendCp437Utf8(218, buffer, sizeof buffer, &length));
  EXPECT_TRUE(AppendCp437Utf8('b', buffer, sizeof buffer, &length));
  ASSERT_EQ(length, 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), "A\u2500b");
}

}  // namespace
}  // namespace logtally
