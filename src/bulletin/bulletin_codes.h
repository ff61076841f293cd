// The ANSI sequences and code page 437 box characters of the bulletins.
#pragma once

#include <string_view>

namespace logtally {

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

}  // namespace logtally
