// The texts that every bulletin format writes: the title, version and date
// of the header, the fixed lines of the list and the notice, and the credit
// line's texts fixed when the program is built; and the pieces the plain
// and the ANSI bulletin share.
#pragma once

#include <iterator>
#include <string_view>

#include "base/program_info.h"
#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_format.h"
#include "textio/text_file.h"

#if !defined(LOGTALLY_CREDIT_AUTHOR) || !defined(LOGTALLY_CREDIT_BOARD) || \
    !defined(LOGTALLY_CREDIT_PHONE)
#error "LOGTALLY_CREDIT_AUTHOR, _BOARD and _PHONE must be defined by the build"
#endif

namespace logtally {

// The credit line's texts (CMake cache variables LOGTALLY_CREDIT_AUTHOR,
// _BOARD and _PHONE).
inline constexpr std::string_view CreditAuthor = LOGTALLY_CREDIT_AUTHOR;
inline constexpr std::string_view CreditBoard = LOGTALLY_CREDIT_BOARD;
inline constexpr std::string_view CreditPhone = LOGTALLY_CREDIT_PHONE;

// The same title, version and date as the console banner.
inline constexpr std::string_view kTitle = kProgramTitle;
inline constexpr std::string_view kVersion = kProgramVersion;
inline constexpr std::string_view kVersionDate = kProgramDate;
inline constexpr char kDateMark = '\xE2';  // code page 437 capital gamma

inline constexpr std::string_view kBoardNameOpening = " To ";
inline constexpr std::string_view kCongrats = "Congrats!  ";
inline constexpr std::string_view kFirstCallerText =
    "You are the first caller today!";
inline constexpr std::string_view kListHeadingText =
    "Here is a list of names who have called so far today!";
inline constexpr std::string_view kTotalsOpening = "There has been a total of ";
inline constexpr std::string_view kCreditOpening = " brought to you by ";
inline constexpr std::string_view kCreditSysop = "SysOp ";

// The text colour of each letter of the coloured title (ANSI codes: white,
// cyan, magenta, blue, yellow, green, red, white), all bold.
inline constexpr int kTitleColours[] = {37, 36, 35, 34, 33, 32, 31, 37};
static_assert(std::size(kTitleColours) == kTitle.size());

// Blanks before the notice line.
inline constexpr int kNoticeIndent = 8;

// The box of the caller list: code page 437 line characters, 78 columns
// wide (76 horizontal lines between the corners).
inline constexpr char kBoxTopLeft = '\xDA';
inline constexpr char kBoxTopRight = '\xBF';
inline constexpr char kBoxBottomLeft = '\xC0';
inline constexpr char kBoxBottomRight = '\xD9';
inline constexpr char kBoxHorizontal = '\xC4';
inline constexpr char kBoxVertical = '\xB3';
inline constexpr int kBoxInnerWidth = 76;

// "2.0 <gamma> 12-27-91 ", the same in the plain and the ANSI header.
void WriteVersionStamp(TextFile& file);

// Writes a caller's text left-aligned in a field of `width` columns.
using CallerTextWriter = void (*)(TextFile& file, std::string_view text,
                                  int width);

// The 74 columns of a caller's row (more when a number needs more digits
// than its field), its texts written by `writeText`.
void WriteRowText(TextFile& file, const CallerRow& row,
                  CallerTextWriter writeText = WriteCallerText);

// Writes a number and its unit word, in a format's own colours.
using AmountWriter = void (*)(TextFile& file, int32_t value,
                              std::string_view word);

// "There has been a total of N calls using [H hours and ]M minutes!", the
// numbers and their words written by `writeAmount`.
void WriteTotalsText(TextFile& file, const ListTotals& totals,
                     AmountWriter writeAmount);

}  // namespace logtally
