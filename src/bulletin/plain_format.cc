// The plain bulletin: text without colour or box, one byte a character in
// code page 437, CR LF line ends.
#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_format.h"
#include "bulletin/bulletin_texts.h"
#include "callerlog/config.h"

namespace logtally {

namespace {

// Numbers are filled on the left to these widths: 1 call gives " 1" and 60 minutes give " 60".
constexpr int kCallsWidth = 2;
constexpr int kMinutesWidth = 3;

void EndLine(TextFile& file) {
  WriteLineEnd(file);
  EndStatement(file);
}

// A number and its unit word.
void WriteAmount(TextFile& file, int32_t value, std::string_view word) {
  WriteNumber(file, value);
  WriteChar(file, ' ');
  WriteText(file, word);
}

// Keeps no state: each method writes to the file it is given, so the one constant object from
// PlainFormat can serve every call.
class Plain final : public BulletinFormat {
 public:
  void WriteHeader(TextFile& file) const override {
    WriteRepeated(file, ' ', 11);
    WriteText(file, kTitle);
    WriteChar(file, ' ');
    WriteVersionStamp(file);
    // No blank is written before this, because the stamp already ends in one.
    WriteText(file, kBoardNameOpening);
    WriteText(file, Config().BoardName.View());
    EndLine(file);
    WriteEmptyLine(file);
  }

  void WriteFirstCallerNotice(TextFile& file) const override {
    WriteEmptyLine(file);
    WriteRepeated(file, ' ', kNoticeIndent);
    WriteText(file, kCongrats);
    WriteText(file, kFirstCallerText);
    EndLine(file);
    WriteEmptyLine(file);
  }

  void WriteListHeading(TextFile& file) const override {
    WriteRepeated(file, ' ', 10);
    WriteText(file, kListHeadingText);
    EndLine(file);
    WriteEmptyLine(file);
  }

  void WriteRow(TextFile& file, const CallerRow& row) const override {
    // With no writer given, the default in the declaration of WriteRowText writes the name and the
    // place.
    WriteRowText(file, row);
    EndLine(file);
  }

  void WriteTotals(TextFile& file, const ListTotals& totals) const override {
    WriteEmptyLine(file);
    WriteRepeated(file, ' ', 5);
    // The shared text stops at the exclamation mark and leaves the line open.
    WriteTotalsText(file, totals, WriteAmount);
    // A blank after the mark only where the hours are told.
    if (totals.hours >= 1) WriteChar(file, ' ');
    EndLine(file);
  }

  void WriteFooter(TextFile& file) const override {
    WriteEmptyLine(file);
    WriteChar(file, ' ');
    WriteText(file, kTitle);
    WriteText(file, kCreditOpening);
    WriteText(file, CreditAuthor);
    WriteChar(file, ' ');
    WriteText(file, kCreditSysop);
    WriteText(file, CreditBoard);
    WriteText(file, "  ");
    WriteText(file, CreditPhone);
    EndLine(file);
  }
};

}  // namespace

void WriteVersionStamp(TextFile& file) {
  WriteText(file, kVersion);
  WriteChar(file, ' ');
  WriteChar(file, kDateMark);
  WriteChar(file, ' ');
  WriteText(file, kVersionDate);
  WriteChar(file, ' ');
}

// Leaves the line open, so that a caller can write on both sides of the row. The columns line up
// only if each unit word has the same length for one as for many: with words of 5 and 7 characters
// a row is 25 + 1 + 25 + 1 + 2 + 1 + 5 + 3 + 3 + 1 + 7 = 74 characters.
void WriteRowText(TextFile& file, const CallerRow& row,
                  CallerTextWriter writeText) {
  writeText(file, row.entry.Name.View(), kNameWidth);
  WriteChar(file, ' ');
  writeText(file, row.entry.Place.View(), kNameWidth);
  WriteChar(file, ' ');
  WriteNumber(file, row.entry.Calls, kCallsWidth);
  WriteChar(file, ' ');
  WriteText(file, row.callsWord);
  WriteText(file, "   ");
  WriteNumber(file, row.entry.Minutes, kMinutesWidth);
  WriteChar(file, ' ');
  WriteText(file, row.minutesWord);
}

void WriteTotalsText(TextFile& file, const ListTotals& totals,
                     AmountWriter writeAmount) {
  WriteText(file, kTotalsOpening);
  writeAmount(file, totals.calls, totals.callsWord);
  WriteText(file, " using ");
  // A total of 61 minutes comes as hours 1 and leftoverMinutes 1, giving "1 hour and 1 minute";
  // below an hour the minutes stand alone.
  if (totals.hours >= 1) {
    writeAmount(file, totals.hours, totals.hoursWord);
    WriteText(file, " and ");
  }
  writeAmount(file, totals.leftoverMinutes, totals.minutesWord);
  WriteChar(file, '!');
}

const BulletinFormat& PlainFormat() {
  // Built on the first call and kept until the program ends, so the reference stays valid.
  static const Plain format;
  return format;
}

}  // namespace logtally
