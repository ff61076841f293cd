#include "bulletin/bulletin_frame.h"

#include <iterator>
#include <string_view>

#include "base/program_info.h"
#include "bulletin/bulletin_files.h"
#include "bulletin/caller_list.h"
#include "bulletin/first_caller_notice.h"
#include "callerlog/config.h"
#include "callerlog/run_state.h"

#if !defined(LOGTALLY_CREDIT_AUTHOR) || !defined(LOGTALLY_CREDIT_BOARD) || \
    !defined(LOGTALLY_CREDIT_PHONE)
#error "LOGTALLY_CREDIT_AUTHOR, _BOARD and _PHONE must be defined by the build"
#endif

namespace logtally {

namespace {

// The credit line's texts, fixed when the program is built (CMake cache
// variables LOGTALLY_CREDIT_AUTHOR, _BOARD and _PHONE).
constexpr std::string_view CreditAuthor = LOGTALLY_CREDIT_AUTHOR;
constexpr std::string_view CreditBoard = LOGTALLY_CREDIT_BOARD;
constexpr std::string_view CreditPhone = LOGTALLY_CREDIT_PHONE;

// The same title, version and date as the console banner.
constexpr std::string_view kTitle = kProgramTitle;
constexpr std::string_view kVersion = kProgramVersion;
constexpr std::string_view kVersionDate = kProgramDate;
constexpr char kDateMark = '\xE2';  // code page 437 capital gamma

// The sequence written before each letter of the coloured title; bold stays
// on from the first, so the letters show in bright colours.
constexpr std::string_view kTitleColours[] = {
    kResetBoldWhite, "\x1b[36m", "\x1b[35m", "\x1b[34m",
    "\x1b[33m",      "\x1b[32m", "\x1b[31m", "\x1b[37m"};
static_assert(std::size(kTitleColours) == kTitle.size());

// The footer puts a blank between the first sequence and the first letter.
enum class TitleForm { kHeader, kFooter };

void WriteColouredTitle(TextFile& ansi, TitleForm form) {
  for (size_t i = 0; i < kTitle.size(); ++i) {
    WriteText(ansi, kTitleColours[i]);
    if (i == 0 && form == TitleForm::kFooter) WriteChar(ansi, ' ');
    WriteChar(ansi, kTitle[i]);
  }
}

// "2.0 <gamma> 12-27-91 ", the same in both headers.
void WriteVersionStamp(TextFile& file) {
  WriteText(file, kVersion);
  WriteChar(file, ' ');
  WriteChar(file, kDateMark);
  WriteChar(file, ' ');
  WriteText(file, kVersionDate);
  WriteChar(file, ' ');
}

void WriteBoardNameLine(TextFile& file) {
  WriteText(file, " To ");
  WriteText(file, Config().BoardName.View());
  WriteLineEnd(file);
  EndStatement(file);
}

void WritePlainCredits(TextFile& plain) {
  WriteChar(plain, ' ');
  WriteText(plain, kTitle);
  WriteText(plain, " brought to you by ");
  WriteText(plain, CreditAuthor);
  WriteText(plain, " SysOp ");
  WriteText(plain, CreditBoard);
  WriteText(plain, "  ");
  WriteText(plain, CreditPhone);
  WriteLineEnd(plain);
  EndStatement(plain);
}

void WriteAnsiCredits(TextFile& ansi) {
  WriteColouredTitle(ansi, TitleForm::kFooter);
  WriteText(ansi, kBoldCyan);
  WriteText(ansi, " brought to you by ");
  WriteText(ansi, kBoldBlue);
  WriteText(ansi, CreditAuthor);
  WriteChar(ansi, ' ');
  WriteText(ansi, kBoldCyan);
  WriteText(ansi, "SysOp ");
  WriteText(ansi, kBoldBlue);
  WriteText(ansi, CreditBoard);
  WriteText(ansi, "  ");
  WriteText(ansi, kBoldCyan);
  WriteText(ansi, CreditPhone);
  WriteLineEnd(ansi);
  EndStatement(ansi);
}

}  // namespace

void WriteBulletins() {
  WriteBulletinHeader();
  if (RunState().FirstCaller) {
    WriteFirstCallerNotice();
  } else {
    WriteListHeading();
    StartCallerList();
    WriteCallerRows();
    // The totals are the sums that WriteCallerRows has just added up.
    WriteTotals();
  }
  WriteBulletinFooter();
}

void WriteBulletinHeader() {
  TextFile& plain = PlainBulletin();
  TextFile& ansi = AnsiBulletin();

  WriteRepeated(plain, ' ', 11);
  WriteText(plain, kTitle);
  WriteChar(plain, ' ');
  WriteVersionStamp(plain);
  WriteBoardNameLine(plain);
  WriteEmptyLine(plain);

  WriteText(ansi, kEraseScreen);
  WriteText(ansi, kResetAttributes);
  WriteRepeated(ansi, ' ', 12);
  WriteColouredTitle(ansi, TitleForm::kHeader);
  WriteChar(ansi, ' ');
  WriteText(ansi, kResetAttributes);
  WriteVersionStamp(ansi);
  WriteText(ansi, kResetBoldCyan);
  WriteBoardNameLine(ansi);
  WriteEmptyLine(ansi);
}

void WriteBulletinFooter() {
  WriteEmptyLine(PlainBulletin());
  WritePlainCredits(PlainBulletin());
  WriteEmptyLine(AnsiBulletin());
  WriteAnsiCredits(AnsiBulletin());
}

}  // namespace logtally
