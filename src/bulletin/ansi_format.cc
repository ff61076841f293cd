// The ANSI bulletin: the plain bulletin's text with ECMA-48 colour
// sequences, the rows in a box of code page 437 line characters, each row
// in its own colour.
#include <string_view>

#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_format.h"
#include "bulletin/bulletin_texts.h"
#include "callerlog/config.h"

namespace logtally {

namespace {

constexpr std::string_view kEraseScreen = "\x1b[2J";
constexpr std::string_view kResetAttributes = "\x1b[0m";
constexpr std::string_view kResetBoldWhite = "\x1b[0;1;37m";
constexpr std::string_view kResetBoldCyan = "\x1b[0;1;36m";
constexpr std::string_view kResetBoldGreen = "\x1b[0;1;32m";
constexpr std::string_view kBoldCyan = "\x1b[1;36m";
constexpr std::string_view kBoldBlue = "\x1b[1;34m";
constexpr std::string_view kBoldYellow = "\x1b[1;33m";
constexpr std::string_view kBoldGreen = "\x1b[1;32m";
constexpr std::string_view kBoldBlinkYellow = "\x1b[1;5;33m";
// A bold colour whose code is written between these two.
constexpr std::string_view kBoldColourStart = "\x1b[1;";
constexpr std::string_view kColourEnd = "m";

// The footer puts a blank between the first sequence and the first letter.
enum class TitleForm { kHeader, kFooter };

// Each letter after its colour; bold stays on from the first sequence, so
// the letters show in bright colours.
void WriteColouredTitle(TextFile& file, TitleForm form) {
  for (size_t i = 0; i < kTitle.size(); ++i) {
    if (i == 0) {
      WriteText(file, kResetBoldWhite);
    } else {
      WriteText(file, "\x1b[");
      WriteNumber(file, kTitleColours[i]);
      WriteText(file, kColourEnd);
    }
    if (i == 0 && form == TitleForm::kFooter) WriteChar(file, ' ');
    WriteChar(file, kTitle[i]);
  }
}

void EndLine(TextFile& file) {
  WriteLineEnd(file);
  EndStatement(file);
}

// A number in bold yellow and its unit word in bold green.
void WriteAmount(TextFile& file, int32_t value, std::string_view word) {
  WriteText(file, kBoldYellow);
  WriteNumber(file, value);
  WriteText(file, kBoldGreen);
  WriteChar(file, ' ');
  WriteText(file, word);
}

void WriteBoxLine(TextFile& file, char left, char right) {
  WriteChar(file, left);
  WriteRepeated(file, kBoxHorizontal, kBoxInnerWidth);
  WriteChar(file, right);
  EndLine(file);
}

class Ansi final : public BulletinFormat {
 public:
  void WriteHeader(TextFile& file) const override {
    WriteText(file, kEraseScreen);
    WriteText(file, kResetAttributes);
    WriteRepeated(file, ' ', 12);
    WriteColouredTitle(file, TitleForm::kHeader);
    WriteChar(file, ' ');
    WriteText(file, kResetAttributes);
    WriteVersionStamp(file);
    WriteText(file, kResetBoldCyan);
    WriteText(file, kBoardNameOpening);
    WriteText(file, Config().BoardName.View());
    EndLine(file);
    WriteEmptyLine(file);
  }

  // The blanks come before the first sequence, so that each ESC stands
  // directly before its "[".
  void WriteFirstCallerNotice(TextFile& file) const override {
    WriteEmptyLine(file);
    WriteRepeated(file, ' ', kNoticeIndent);
    WriteText(file, kBoldBlinkYellow);
    WriteText(file, kCongrats);
    WriteText(file, kResetBoldGreen);
    WriteText(file, kFirstCallerText);
    EndLine(file);
    WriteEmptyLine(file);
  }

  void WriteListHeading(TextFile& file) const override {
    WriteText(file, kResetBoldGreen);
    WriteRepeated(file, ' ', 11);
    WriteText(file, kListHeadingText);
    EndLine(file);
    WriteText(file, kResetBoldCyan);
    WriteBoxLine(file, kBoxTopLeft, kBoxTopRight);
  }

  void WriteRow(TextFile& file, const CallerRow& row) const override {
    WriteText(file, kResetBoldCyan);
    WriteChar(file, kBoxVertical);
    WriteChar(file, ' ');
    WriteText(file, kBoldColourStart);
    WriteNumber(file, row.colour);
    WriteText(file, kColourEnd);
    WriteRowText(file, row);
    WriteChar(file, ' ');
    WriteText(file, kResetBoldCyan);
    WriteChar(file, kBoxVertical);
    EndLine(file);
  }

  // The bold cyan of the last row's right side is still in force for the
  // box bottom.
  void WriteTotals(TextFile& file, const ListTotals& totals) const override {
    WriteBoxLine(file, kBoxBottomLeft, kBoxBottomRight);
    WriteText(file, kResetBoldGreen);
    WriteRepeated(file, ' ', 6);
    WriteTotalsText(file, totals, WriteAmount);
    WriteChar(file, ' ');
    EndLine(file);
  }

  // Ends with bold cyan in force: no reset follows.
  void WriteFooter(TextFile& file) const override {
    WriteEmptyLine(file);
    WriteColouredTitle(file, TitleForm::kFooter);
    WriteText(file, kBoldCyan);
    WriteText(file, kCreditOpening);
    WriteText(file, kBoldBlue);
    WriteText(file, CreditAuthor);
    WriteChar(file, ' ');
    WriteText(file, kBoldCyan);
    WriteText(file, kCreditSysop);
    WriteText(file, kBoldBlue);
    WriteText(file, CreditBoard);
    WriteText(file, "  ");
    WriteText(file, kBoldCyan);
    WriteText(file, CreditPhone);
    EndLine(file);
  }
};

}  // namespace

const BulletinFormat& AnsiFormat() {
  static const Ansi format;
  return format;
}

}  // namespace logtally
