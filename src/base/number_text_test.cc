/*
 * Checks TextToNumber against a table of texts and NumberToText against literal strings, up to the
 * longest negative value.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

namespace logtally {
namespace {

TEST(NumberTextTest, TextToNumberGivesZeroAndTheFirstColumnThatDoesNotFit) {
  struct Case {
    const char* text;
    int32_t value;
    int errorColumn;
  };
  // Trailing blanks are not skipped: "9 " stops at column 2, while "  " skips both and stops at 3.
  const Case cases[] = {
      {"14", 14, 0}, {" 9", 9, 0}, {"9 ", 0, 2},  {"9:", 0, 2},
      {"", 0, 1},    {"  ", 0, 3}, {"-5", -5, 0}, {"$1f", 31, 0},
      {"x1", 0, 1},  {"+", 0, 2},  {"12a", 0, 3},
  };
  for (const Case& c : cases) {
    int errorColumn = -1;
    EXPECT_EQ(TextToNumber(c.text, errorColumn), c.value)
        << '"' << c.text << '"';
    EXPECT_EQ(errorColumn, c.errorColumn) << '"' << c.text << '"';
  }
}

TEST(NumberTextTest, NumberToTextWritesDecimalWithAMinusSign) {
  BoundedString<5> shortText;
  NumberToText(100, shortText);
  EXPECT_EQ(shortText.View(), "100");
  BoundedString<20> text;
  NumberToText(-32768, text);
  EXPECT_EQ(text.View(), "-32768");
  NumberToText(0, text);
  EXPECT_EQ(text.View(), "0");
  // The minimum has no positive counterpart in 64 bits; its 20 characters exactly fill the string.
  NumberToText(INT64_MIN, text);
  EXPECT_EQ(text.View(), "-9223372036854775808");
}

}  // namespace
}  // namespace logtally
