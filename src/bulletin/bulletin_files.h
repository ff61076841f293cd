// The two bulletins, the plain one and the ANSI one, written side by side,
// and what every part of them is written with: the ANSI sequences, the code
// page 437 box characters and a few write helpers.
#pragma once

#include <string_view>

#include "textio/io_check.h"
#include "textio/text_file.h"

namespace logtally {

TextFile& PlainBulletin();
TextFile& AnsiBulletin();

// Opens `file` for writing with `hook` as its only driver, bound to no
// file: its text goes where the hook sends it (the console of a check run,
// a test's memory).
void OpenBulletinOnHook(TextFile& file, FileHook hook);

inline constexpr std::string_view kEraseScreen = "\x1b[2J";
inline constexpr std::string_view kResetAttributes = "\x1b[0m";
inline constexpr std::string_view kResetBoldWhite = "\x1b[0;1;37m";
inline constexpr std::string_view kResetBoldCyan = "\x1b[0;1;36m";
inline constexpr std::string_view kResetBoldGreen = "\x1b[0;1;32m";
inline constexpr std::string_view kBoldCyan = "\x1b[1;36m";
inline constexpr std::string_view kBoldBlue = "\x1b[1;34m";
inline constexpr std::string_view kBoldYellow = "\x1b[1;33m";
inline constexpr std::string_view kBoldGreen = "\x1b[1;32m";
inline constexpr std::string_view kBoldBlinkYellow = "\x1b[1;5;33m";
// A bold colour whose code is written between these two.
inline constexpr std::string_view kBoldColourStart = "\x1b[1;";
inline constexpr std::string_view kColourEnd = "m";

inline constexpr char kBoxTopLeft = '\xDA';
inline constexpr char kBoxTopRight = '\xBF';
inline constexpr char kBoxBottomLeft = '\xC0';
inline constexpr char kBoxBottomRight = '\xD9';
inline constexpr char kBoxHorizontal = '\xC4';
inline constexpr char kBoxVertical = '\xB3';
// Horizontal lines between the corners: the box is 78 columns wide.
inline constexpr int kBoxInnerWidth = 76;

// Writes an empty line as one statement.
void WriteEmptyLine(TextFile& file);

// Writes `count` copies of `c`.
void WriteRepeated(TextFile& file, char c, int count);

// Writes text that a caller typed, left-aligned in a field of `width`. Bytes
// 0 to 31 and 127 are written as blanks, so that no control or escape
// sequence of a caller reaches the terminals of those who read the bulletin.
void WriteCallerText(TextFile& file, std::string_view text, int width);

}  // namespace logtally
