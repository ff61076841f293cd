/*
 * Decodes UTF-8 to UTF-16 byte by byte; an unfinished sequence stays in the object between calls,
 * so pieces of one stream must go to one decoder in order. File names use the same decoder, a new
 * one for each byte above 127, fed with that character's UTF-8 text.
 */
#include "platform/windows/windows_text.h"

#include <string_view>

#include "base/cp437.h"

namespace logtally::platform {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// The one UTF-16 unit of a code page 437 byte: every character of the code
// page lies in the Basic Multilingual Plane.
wchar_t Cp437Unit(uint8_t byte) {
  if (byte < 0x80) return static_cast<wchar_t>(byte);
  const std::string_view utf8 = Cp437Utf8(byte);
  Utf8ToUtf16 decoder;
  wchar_t units[Utf8ToUtf16::MostUnits(kCp437MaxUtf8Length)];
  const size_t count = decoder.Convert(
      reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), units);
  return count == 1 ? units[0] : kReplacement;
}

}  // namespace

bool WideName(const char* name, wchar_t* out, size_t capacity) {
  size_t length = 0;
  for (; name[length] != '\0'; ++length) {
    // The extra one keeps room for the terminating zero: a capacity of 4 takes "ABC" and refuses
    // "ABCD".
    if (length + 1 >= capacity) return false;
    out[length] = Cp437Unit(static_cast<uint8_t>(name[length]));
  }
  if (capacity == 0) return false;
  out[length] = L'\0';
  return true;
}

size_t Utf8ToUtf16::Convert(const uint8_t* bytes, size_t count, wchar_t* out) {
  size_t units = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = bytes[i];
    if ((byte & 0xC0) == 0x80 && missing_ > 0) {
      pending_ = (pending_ << 6) | (byte & 0x3Fu);
      if (--missing_ == 0) units += Emit(pending_, out + units);
      continue;
    }
    // The byte at hand is still handled below, so a lone "A" after an unfinished sequence gives
    // two units, which is why MostUnits adds one.
    if (missing_ > 0) {  // a sequence cut short
      missing_ = 0;
      out[units++] = kReplacement;
    }
    if (byte < 0x80) {
      out[units++] = static_cast<wchar_t>(byte);
    } else if ((byte & 0xE0) == 0xC0) {
      pending_ = byte & 0x1Fu;
      missing_ = 1;
    } else if ((byte & 0xF0) == 0xE0) {
      pending_ = byte & 0x0Fu;
      missing_ = 2;
    } else if ((byte & 0xF8) == 0xF0) {
      pending_ = byte & 0x07u;
      missing_ = 3;
    } else {
      out[units++] = kReplacement;
    }
  }
  return units;
}

size_t Utf8ToUtf16::Emit(uint32_t codePoint, wchar_t* out) {
  if (codePoint < 0x10000) {
    out[0] = static_cast<wchar_t>(codePoint);
    return 1;
  }
  // A surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and lower ten bits
  // 0x200 give 0xDE00.
  const uint32_t above = codePoint - 0x10000;
  out[0] = static_cast<wchar_t>(0xD800 + (above >> 10));
  out[1] = static_cast<wchar_t>(0xDC00 + (above & 0x3FF));
  return 2;
}

}  // namespace logtally::platform
