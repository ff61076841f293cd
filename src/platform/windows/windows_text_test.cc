// File names from code page 437 bytes, and console text from UTF-8, both
// turned into UTF-16.
#include "platform/windows/windows_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace logtally::platform {
namespace {

// Turns a refusal into a marker text, so that both outcomes of WideName compare as strings.
// `capacity` must not exceed the 260 units of the buffer.
std::wstring Wide(const std::string& name, size_t capacity = 260) {
  wchar_t out[260] = {};
  if (!WideName(name.c_str(), out, capacity)) return L"<too long>";
  return out;
}

// The pair 0x7F and 0xFF covers both ends of the rule: 0x7F is the last byte taken as itself, 0xFF
// the last one looked up in the code page, where it is a no-break space.
TEST(WideName, GivesEachByteItsCodePage437Character) {
  const struct {
    const char* name;
    std::wstring_view wide;
  } cases[] = {
      {"logs/CALLER1", L"logs/CALLER1"},
      {"C:\\BBS\\BULLETIN.ANS", L"C:\\BBS\\BULLETIN.ANS"},
      {"M\x81LLER.TXT", L"M\u00fcLLER.TXT"},
      {"\x84\x94\x9a\xe1", L"\u00e4\u00f6\u00dc\u00df"},
      {"\xc9\xcd\xbb", L"\u2554\u2550\u2557"},
      {"\x7f\xff", L"\x7f\u00a0"},
      {"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(Wide(c.name), c.wide) << c.name;
}

// The capacity counts the terminating zero: "ABCD" needs exactly 5 units, "ABCDE" needs 6.
TEST(WideName, RefusesANameThatDoesNotFit) {
  EXPECT_EQ(Wide("ABCD", 5), L"ABCD");
  EXPECT_EQ(Wide("ABCDE", 5), L"<too long>");
  EXPECT_EQ(Wide(std::string(300, 'A')), L"<too long>");
}

// Takes the decoder by reference so that a test can carry an unfinished sequence from one call to
// the next. The buffer of 64 units allows pieces of up to 63 bytes.
std::wstring Convert(Utf8ToUtf16& decoder, const std::string& bytes) {
  wchar_t out[64];
  const size_t count = decoder.Convert(
      reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
  EXPECT_LE(count, Utf8ToUtf16::MostUnits(bytes.size()));
  return std::wstring(out, count);
}

TEST(Utf8ToUtf16, ConvertsWholeSequences) {
  const struct {
    std::string_view utf8;
    std::wstring_view utf16;
  } cases[] = {
      {"Line #12\r\n", L"Line #12\r\n"},
      {"\x1b[2J", L"\x1b[2J"},
      {"\xc3\xbc", L"\u00fc"},
      {"\xe2\x95\x94\xe2\x95\x90", L"\u2554\u2550"},
      {"\xf0\x9f\x98\x80", L"\xd83d\xde00"},
      {"a\x80z", L"a\xfffdz"},
      {"\xc3z", L"\xfffdz"},
  };
  for (const auto& c : cases) {
    Utf8ToUtf16 decoder;
    EXPECT_EQ(Convert(decoder, std::string(c.utf8)), c.utf16) << c.utf8;
  }
}

// E2 leaves two bytes missing and 95 leaves one, so neither gives a unit until 94 completes
// U+2554.
TEST(Utf8ToUtf16, FinishesASequenceCutBetweenPieces) {
  Utf8ToUtf16 decoder;
  EXPECT_EQ(Convert(decoder, "A\xe2"), L"A");
  EXPECT_EQ(Convert(decoder, "\x95"), L"");
  // The literal is split because B is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(Convert(decoder,
                    "\x94"
                    "B"),
            L"\u2554B");
  EXPECT_EQ(Convert(decoder, "\xf0\x9f\x98"), L"");
  EXPECT_EQ(Convert(decoder, "\x80"), L"\xd83d\xde00");
}

}  // namespace
}  // namespace logtally::platform
