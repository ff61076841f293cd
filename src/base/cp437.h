// Code page 437 bytes as UTF-8 text, for showing DOS screen text and files
// on a UTF-8 terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace logtally {

// The longest UTF-8 sequence any byte maps to.
inline constexpr size_t kCp437MaxUtf8Length = 3;

// The UTF-8 of the character code page 437 shows for `byte`: bytes 32 to 126
// as themselves, the others as their screen glyphs, and byte 0 as a blank.
std::string_view Cp437Utf8(uint8_t byte);

// Appends the UTF-8 of `byte` to `buffer` at `*length` and advances
// `*length`; returns false, appending nothing, when it would pass `capacity`.
bool AppendCp437Utf8(uint8_t byte, uint8_t* buffer, size_t capacity,
                     size_t* length);

}  // namespace logtally
