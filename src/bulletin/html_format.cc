// The HTML page: an HTML5 document of the ANSI bulletin for the board's web
// site, UTF-8, its colours as CSS classes named by the ANSI colour codes,
// with no script and nothing loaded from elsewhere. The bulletin's lines
// stand in one preformatted block, the box drawn with the code page 437
// line characters' Unicode forms.
#include <cstdint>
#include <string_view>

#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_format.h"
#include "bulletin/bulletin_texts.h"
#include "bulletin/web_text.h"
#include "callerlog/config.h"

namespace logtally {

namespace {

constexpr std::string_view kPageStart =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width\">\n"
    "<meta name=\"generator\" content=\"Logtally\">\n";

// The bright colours of a PC text screen, white and grey on black.
constexpr std::string_view kStyle =
    "<style>\n"
    "body { background: #000; color: #aaa; margin: 1em; }\n"
    "pre { font-family: \"DejaVu Sans Mono\", \"Courier New\", monospace;\n"
    "      font-size: 16px; line-height: normal; margin: 0; }\n"
    ".c31 { color: #f55; } .c32 { color: #5f5; } .c33 { color: #ff5; }\n"
    ".c34 { color: #55f; } .c35 { color: #f5f; } .c36 { color: #5ff; }\n"
    ".c37 { color: #fff; }\n"
    ".blink { animation: blink 1s steps(1) infinite; }\n"
    "@keyframes blink { 50% { visibility: hidden; } }\n"
    "@media (prefers-reduced-motion: reduce) {\n"
    "  .blink { animation: none; }\n"
    "}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";

constexpr std::string_view kPageEnd = "</pre>\n</body>\n</html>\n";

constexpr int kCyan = 36;
constexpr int kGreen = 32;
constexpr int kYellow = 33;
constexpr int kBlue = 34;

void EndLine(TextFile& file) {
  WriteChar(file, '\n');
  EndStatement(file);
}

void WriteEmptyWebLine(TextFile& file) { EndLine(file); }

// <span class="cNN"> for the ANSI colour `colour`; the span's end is
// EndSpan's.
void StartSpan(TextFile& file, int colour, std::string_view more = {}) {
  WriteText(file, "<span class=\"c");
  WriteNumber(file, colour);
  if (!more.empty()) {
    WriteChar(file, ' ');
    WriteText(file, more);
  }
  WriteText(file, "\">");
}

void EndSpan(TextFile& file) { WriteText(file, "</span>"); }

// `text` (code page 437) in its own span of `colour`.
void WriteColoured(TextFile& file, int colour, std::string_view text) {
  StartSpan(file, colour);
  WriteWebText(file, text, WebEscapes::kHtml);
  EndSpan(file);
}

void WriteTitle(TextFile& file, std::string_view beforeFirstLetter) {
  for (size_t i = 0; i < kTitle.size(); ++i) {
    StartSpan(file, kTitleColours[i]);
    if (i == 0) WriteText(file, beforeFirstLetter);
    WriteWebText(file, kTitle.substr(i, 1), WebEscapes::kHtml);
    EndSpan(file);
  }
}

void WriteRepeatedWebChar(TextFile& file, char c, int count) {
  for (int i = 0; i < count; ++i) WriteWebChar(file, c);
}

void WriteBoxLine(TextFile& file, char left, char right) {
  StartSpan(file, kCyan);
  WriteWebChar(file, left);
  WriteRepeatedWebChar(file, kBoxHorizontal, kBoxInnerWidth);
  WriteWebChar(file, right);
  EndSpan(file);
  EndLine(file);
}

// A caller's text left-aligned in a field of `width` columns: one column
// a code page 437 character.
void WriteCallerField(TextFile& file, std::string_view text, int width) {
  WriteWebText(file, text, WebEscapes::kHtml);
  WriteRepeated(file, ' ', width - static_cast<int>(text.size()));
}

// A number in yellow within the green of the totals line, then its word.
void WriteAmount(TextFile& file, int32_t value, std::string_view word) {
  StartSpan(file, kYellow);
  WriteNumber(file, value);
  EndSpan(file);
  WriteChar(file, ' ');
  WriteText(file, word);
}

class Html final : public BulletinFormat {
 public:
  void WriteHeader(TextFile& file) const override {
    const std::string_view board = Config().BoardName.View();
    WriteText(file, kPageStart);
    WriteText(file, "<title>Today's callers to ");
    WriteWebText(file, board, WebEscapes::kHtml);
    WriteText(file, "</title>\n");
    WriteText(file, kStyle);
    // The first line end after <pre> is not the page's: the block starts
    // with the bulletin's first line.
    WriteText(file, "<pre>");
    WriteRepeated(file, ' ', 12);
    WriteTitle(file, "");
    WriteChar(file, ' ');
    WriteText(file, kVersion);
    WriteChar(file, ' ');
    WriteWebChar(file, kDateMark);
    WriteChar(file, ' ');
    WriteText(file, kVersionDate);
    WriteChar(file, ' ');
    StartSpan(file, kCyan);
    WriteText(file, kBoardNameOpening);
    WriteWebText(file, board, WebEscapes::kHtml);
    EndSpan(file);
    EndLine(file);
    WriteEmptyWebLine(file);
  }

  void WriteFirstCallerNotice(TextFile& file) const override {
    WriteEmptyWebLine(file);
    WriteRepeated(file, ' ', kNoticeIndent);
    StartSpan(file, kYellow, "blink");
    WriteText(file, kCongrats);
    EndSpan(file);
    WriteColoured(file, kGreen, kFirstCallerText);
    EndLine(file);
    WriteEmptyWebLine(file);
  }

  void WriteListHeading(TextFile& file) const override {
    StartSpan(file, kGreen);
    WriteRepeated(file, ' ', 11);
    WriteText(file, kListHeadingText);
    EndSpan(file);
    EndLine(file);
    WriteBoxLine(file, kBoxTopLeft, kBoxTopRight);
  }

  void WriteRow(TextFile& file, const CallerRow& row) const override {
    StartSpan(file, kCyan);
    WriteWebChar(file, kBoxVertical);
    WriteChar(file, ' ');
    EndSpan(file);
    StartSpan(file, row.colour);
    WriteRowText(file, row, WriteCallerField);
    EndSpan(file);
    StartSpan(file, kCyan);
    WriteChar(file, ' ');
    WriteWebChar(file, kBoxVertical);
    EndSpan(file);
    EndLine(file);
  }

  void WriteTotals(TextFile& file, const ListTotals& totals) const override {
    WriteBoxLine(file, kBoxBottomLeft, kBoxBottomRight);
    StartSpan(file, kGreen);
    WriteRepeated(file, ' ', 6);
    WriteTotalsText(file, totals, WriteAmount);
    WriteChar(file, ' ');
    EndSpan(file);
    EndLine(file);
  }

  void WriteFooter(TextFile& file) const override {
    WriteEmptyWebLine(file);
    WriteTitle(file, " ");
    WriteColoured(file, kCyan, kCreditOpening);
    StartSpan(file, kBlue);
    WriteWebText(file, CreditAuthor, WebEscapes::kHtml);
    WriteChar(file, ' ');
    EndSpan(file);
    WriteColoured(file, kCyan, kCreditSysop);
    StartSpan(file, kBlue);
    WriteWebText(file, CreditBoard, WebEscapes::kHtml);
    WriteText(file, "  ");
    EndSpan(file);
    WriteColoured(file, kCyan, CreditPhone);
    EndLine(file);
    WriteText(file, kPageEnd);
    EndStatement(file);
  }
};

}  // namespace

const BulletinFormat& HtmlFormat() {
  static const Html format;
  return format;
}

}  // namespace logtally
