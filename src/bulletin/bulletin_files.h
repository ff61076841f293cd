// The bulletin files, one a format: the plain and the ANSI bulletin, which
// every run writes, and the HTML page and the JSON list, written when the
// command line asks for them. Also what every format writes with: empty
// lines, repeated characters and the callers' own texts made harmless.
#pragma once

#include <string_view>

#include "bulletin/bulletin_format.h"
#include "textio/io_check.h"
#include "textio/text_file.h"

namespace logtally {

// The formats in the order their files are written, section by section.
enum class BulletinKind { kPlain, kAnsi, kHtml, kJson };
inline constexpr int kBulletinKinds = 4;

TextFile& BulletinFile(BulletinKind kind);
const BulletinFormat& FormatOf(BulletinKind kind);

inline TextFile& PlainBulletin() { return BulletinFile(BulletinKind::kPlain); }
inline TextFile& AnsiBulletin() { return BulletinFile(BulletinKind::kAnsi); }
inline TextFile& HtmlBulletin() { return BulletinFile(BulletinKind::kHtml); }
inline TextFile& JsonBulletin() { return BulletinFile(BulletinKind::kJson); }

// A bulletin is in use while its file is open for writing: the frame
// writes only those.
bool InUse(BulletinKind kind);

// Calls `write(format, file)` for every bulletin in use, in the order of
// the kinds.
template <typename Write>
void ForEachBulletinInUse(Write write) {
  for (int i = 0; i < kBulletinKinds; ++i) {
    const auto kind = static_cast<BulletinKind>(i);
    if (InUse(kind)) write(FormatOf(kind), BulletinFile(kind));
  }
}

// Opens `file` for writing with `hook` as its only driver, bound to no
// file: its text goes where the hook sends it (the console of a check run,
// a test's memory).
void OpenBulletinOnHook(TextFile& file, FileHook hook);

// Writes an empty line as one statement.
void WriteEmptyLine(TextFile& file);

// Writes `count` copies of `c`.
void WriteRepeated(TextFile& file, char c, int count);

// Bytes 0 to 31 and 127: no text of a caller reaches a reader with them,
// so that no control or escape sequence of a caller reaches the terminals
// (or pages) of those who read the bulletin.
bool IsControlByte(char c);

// Writes text that a caller typed, left-aligned in a field of `width`, its
// control bytes as blanks.
void WriteCallerText(TextFile& file, std::string_view text, int width);

}  // namespace logtally
