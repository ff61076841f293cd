#include "run/config_checks.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/bounded_string.h"
#include "base/number_text.h"
#include "callerlog/config.h"
#include "platform/platform.h"
#include "run/config_refusal.h"
#include "run/read_config.h"
#include "run/run_outputs.h"
#include "sharedfile/dos_state.h"
#include "textio/io_check.h"

namespace logtally {

namespace {

// A refusal is one console line that quotes what was read and says what is
// expected; exit code 78 follows it.
using RefusalText = BoundedString<255>;

// `text` := "Logtally.CFG " + `lines` + ": ".
void StartRefusal(RefusalText& text, std::string_view lines) {
  text.Assign(kConfigFileName);
  text.Append(' ');
  text.Append(lines);
  text.Append(": ");
}

// Appends `value` between double quotes.
void AppendQuoted(RefusalText& text, std::string_view value) {
  text.Append('"');
  text.Append(value);
  text.Append('"');
}

[[noreturn]] void Refuse(const RefusalText& text) { RefuseConfig(text.View()); }

// "Logtally.CFG line N: "value" expected" as one refusal.
[[noreturn]] void RefuseLine(int line, std::string_view value,
                             std::string_view expected) {
  BoundedString<20> lines("line ");
  BoundedString<6> number;
  NumberToText(line, number);
  lines.Append(number.View());
  RefusalText text;
  StartRefusal(text, lines.View());
  AppendQuoted(text, value);
  text.Append(' ');
  text.Append(expected);
  Refuse(text);
}

// An empty value is neither of the two, so a blank line is refused as well.
bool IsYesOrNo(const BoundedString<3>& value) {
  return value == "YES" || value == "NO";
}

constexpr int kBaseNameLine = 4;
constexpr int kDirectoryLine = 5;
constexpr int kPlainLine = 6;

// A name of Logtally.CFG with its line and the field it fills, or a name
// given with an option (`line` 0).
struct NameLine {
  int line;
  std::string_view value;
  std::string_view field;
  std::string_view option = {};
};

// The files the run writes, as names and where they were named.
int OutputLines(NameLine (&lines)[kMostOutputs]) {
  OutputName outputs[kMostOutputs];
  const int count = RunOutputs(outputs);
  for (int i = 0; i < count; ++i) {
    lines[i] = {outputs[i].line, outputs[i].name, outputs[i].field,
                outputs[i].option};
  }
  return count;
}

// "Option --html: " as the start of a refusal.
void StartOptionRefusal(RefusalText& text, std::string_view option) {
  text.Assign("Option ");
  text.Append(option);
  text.Append(": ");
}

// `reason` and, for a line of Logtally.CFG, its field: "reason (Field)".
BoundedString<128> Expected(std::string_view reason, const NameLine& line) {
  BoundedString<128> expected(reason);
  if (!line.field.empty()) {
    expected.Append(" (");
    expected.Append(line.field);
    expected.Append(')');
  }
  return expected;
}

// The value of `line` is refused: "Logtally.CFG line N: "value" expected"
// or "Option --html: "value" expected".
[[noreturn]] void RefuseName(const NameLine& line, std::string_view reason) {
  const BoundedString<128> expected = Expected(reason, line);
  if (line.line > 0) RefuseLine(line.line, line.value, expected.View());
  RefusalText text;
  StartOptionRefusal(text, line.option);
  AppendQuoted(text, line.value);
  text.Append(' ');
  text.Append(expected.View());
  Refuse(text);
}

// A name as the platform receives it: trimmed as file operations trim it,
// then zero-terminated, and resolved once (ResolveName) for the comparisons
// of SameFile, however many names it is compared with.
class DosName {
 public:
  DosName() = default;
  explicit DosName(std::string_view name) {
    name = TrimmedFileName(name);
    length_ = name.size();
    std::memcpy(text_, name.data(), length_);
    text_[length_] = '\0';
    resolved_ = length_ != 0 && platform::Current().ResolveName(
                                    text_, resolvedText_, sizeof resolvedText_);
  }
  // The resolved name, or null when it is empty or could not be resolved
  // (it then names no file to compare).
  const char* Resolved() const { return resolved_ ? resolvedText_ : nullptr; }

 private:
  char text_[kFileNameLength + 1] = {};
  size_t length_ = 0;
  // Resolving changes letter case and separators, never the length.
  char resolvedText_[kFileNameLength + 1] = {};
  bool resolved_ = false;
};

// Needs a letter and a colon at the very start: "C:LOG" and "c:\BBS" match, "1:LOG" and "LOG:" do
// not.
bool BeginsWithDriveLetter(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  char first = name[0];
  return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// True when the name, as file operations trim it, can only name a
// directory: it ends in a path separator, or its last part is "." or "..".
bool NamesADirectory(std::string_view name) {
  name = TrimmedFileName(name);
  // back() on an empty view is undefined, so this test has to come first. Empty names have a
  // refusal of their own.
  if (name.empty()) return false;
  if (IsPathSeparator(name.back())) return true;
  // Walks back to just behind the last separator, or to 0 when there is none. "BBS\.." leaves ".."
  // and counts as a directory; "BBS\A.." leaves "A.." and does not.
  size_t start = name.size();
  while (start > 0 && !IsPathSeparator(name[start - 1])) --start;
  const std::string_view last = name.substr(start);
  return last == "." || last == "..";
}

// Names without which the run could only fail: an empty base name or
// output name, an output that names a directory or is longer than a name
// can be, and a single log whose name names a directory.
void RefuseNamesThatCanOnlyFail() {
  const ConfigRecord& config = Config();
  NameLine lines[kMostOutputs + 1] = {
      {kBaseNameLine, config.LogBaseName.View(), "LogBaseName"}};
  NameLine outputs[kMostOutputs];
  const int count = OutputLines(outputs) + 1;
  for (int i = 1; i < count; ++i) lines[i] = outputs[i - 1];
  for (int i = 0; i < count; ++i) {
    if (!TrimmedFileName(lines[i].value).empty()) continue;
    RefuseName(lines[i], "must not be empty: give the file name");
  }
  // Several logs append their number to the base name.
  const bool singleLog = config.MultiLog != "YES";
  for (int i = 0; i < count; ++i) {
    if (lines[i].line == kBaseNameLine && !singleLog) continue;
    if (!NamesADirectory(lines[i].value)) continue;
    RefuseName(lines[i], "names a directory: give the file name");
  }
  // The names of Logtally.CFG are never longer.
  for (int i = 0; i < count; ++i) {
    if (lines[i].value.size() <= kFileNameLength) continue;
    RefuseName(lines[i], "is longer than 64 characters: give a shorter name");
  }
}

// An output named like the files the program makes beside it (its lock,
// its new files) would be removed by the program itself.
void RefuseNamesOfItsOwn() {
  NameLine lines[kMostOutputs];
  const int count = OutputLines(lines);
  for (int i = 0; i < count; ++i) {
    const std::string_view name = TrimmedFileName(lines[i].value);
    size_t start = name.size();
    while (start > 0 && !IsPathSeparator(name[start - 1])) --start;
    if (!platform::Current().NameOfItsOwn(name.substr(start))) continue;
    RefuseName(lines[i],
               "is of the form of the files Logtally makes and removes "
               "beside the bulletins: give another name");
  }
}

void RefuseDriveLetters() {
  if (platform::Current().DriveLettersNamePlaces()) return;
  const ConfigRecord& config = Config();
  NameLine lines[kMostOutputs + 2] = {
      {kBaseNameLine, config.LogBaseName.View(), "LogBaseName"},
      {kDirectoryLine, config.LogDirectory.View(), "LogDirectory"}};
  NameLine outputs[kMostOutputs];
  const int count = OutputLines(outputs) + 2;
  for (int i = 2; i < count; ++i) lines[i] = outputs[i - 2];
  for (int i = 0; i < count; ++i) {
    if (!BeginsWithDriveLetter(lines[i].value)) continue;
    RefuseName(lines[i],
               "must not begin with a drive letter, which names no place "
               "here: give the directory instead");
  }
}

bool SameFile(const DosName& a, const DosName& b) {
  if (a.Resolved() == nullptr || b.Resolved() == nullptr) return false;
  return platform::Current().SameResolvedFile(a.Resolved(), b.Resolved());
}

// Quotes both names as they were read, since two different spellings may have been found to be one
// file.
[[noreturn]] void RefuseOneBulletinFile() {
  const ConfigRecord& config = Config();
  RefusalText text;
  StartRefusal(text, "lines 6 and 7");
  AppendQuoted(text, config.PlainBulletinFile.View());
  text.Append(" and ");
  AppendQuoted(text, config.AnsiBulletinFile.View());
  text.Append(" are one file: each bulletin needs a file of its own");
  Refuse(text);
}

[[noreturn]] void RefuseBulletinThatIsConfig(const NameLine& bulletin) {
  RefusalText text;
  StartRefusal(text, bulletin.line == kPlainLine ? "line 6" : "line 7");
  AppendQuoted(text, bulletin.value);
  text.Append(" is ");
  text.Append(kConfigFileName);
  text.Append(" itself: a bulletin needs a file of its own");
  Refuse(text);
}

[[noreturn]] void RefuseBulletinThatIsLog(const NameLine& bulletin,
                                          std::string_view log) {
  RefusalText text;
  const char* lines =
      bulletin.line == kPlainLine ? "lines 4, 5 and 6" : "lines 4, 5 and 7";
  StartRefusal(text, lines);
  AppendQuoted(text, bulletin.value);
  text.Append(" is the caller log ");
  AppendQuoted(text, log);
  text.Append(": a bulletin needs a file of its own");
  Refuse(text);
}

// Every log name the run would open, as the log selection builds them.
template <typename Visit>
void ForEachLogName(Visit visit) {
  // Directory and base name are joined without a separator between them: "LOGS\" and "CALLER" give
  // "LOGS\CALLER", while "LOGS" would give "LOGSCALLER". The view passed to `visit` points into
  // `name` and holds only during that call.
  const ConfigRecord& config = Config();
  BoundedString<64> name;
  name.Assign(config.LogDirectory.View());
  name.Append(config.LogBaseName.View());
  if (config.MultiLog != "YES") {
    visit(name.View());
    return;
  }
  const int baseLength = name.Length();
  BoundedString<5> number;
  for (int log = 1; log <= config.LogCount; ++log) {
    // Cuts the number of the round before; without this, "CALLER1" would grow to "CALLER12"
    // instead of becoming "CALLER2". With LogCount 3 the visits are CALLER1, CALLER2 and CALLER3.
    name.SetLength(baseLength);
    NumberToText(log, number);
    name.Append(number.View());
    visit(name.View());
  }
}

// "Logtally.CFG line 6 "value"" or "--html "value"".
void AppendWhere(RefusalText& text, const NameLine& line) {
  if (line.line > 0) {
    text.Append(kConfigFileName);
    text.Append(" line ");
    BoundedString<6> number;
    NumberToText(line.line, number);
    text.Append(number.View());
  } else {
    text.Append(line.option);
  }
  text.Append(' ');
  AppendQuoted(text, line.value);
}

// An output of an option that is another output, Logtally.CFG or a log
// (`log`, else `other`).
[[noreturn]] void RefuseOptionFile(const NameLine& output,
                                   const NameLine* other,
                                   std::string_view log) {
  RefusalText text;
  StartOptionRefusal(text, output.option);
  AppendQuoted(text, output.value);
  if (other != nullptr) {
    text.Append(" and ");
    AppendWhere(text, *other);
    text.Append(" are one file");
  } else if (log.empty()) {
    text.Append(" is ");
    text.Append(kConfigFileName);
    text.Append(" itself");
  } else {
    text.Append(" is the caller log ");
    AppendQuoted(text, log);
  }
  text.Append(": each output needs a file of its own");
  Refuse(text);
}

// The files of the options: each apart from the bulletins, the other
// option's file, Logtally.CFG and every log.
void RefuseSharedOptionFiles(const NameLine (&outputs)[kMostOutputs],
                             const DosName (&names)[kMostOutputs], int count,
                             const DosName& configFile) {
  for (int i = 2; i < count; ++i) {
    for (int j = 0; j < i; ++j) {
      if (SameFile(names[i], names[j])) {
        RefuseOptionFile(outputs[i], &outputs[j], {});
      }
    }
    if (SameFile(names[i], configFile)) {
      RefuseOptionFile(outputs[i], nullptr, {});
    }
  }
  // Without options no log needs resolving again: each resolution of a log
  // name may read its directory.
  if (count <= 2) return;
  ForEachLogName([&](std::string_view log) {
    const DosName logName(log);
    for (int i = 2; i < count; ++i) {
      if (SameFile(names[i], logName)) {
        RefuseOptionFile(outputs[i], nullptr, log);
      }
    }
  });
}

void RefuseSharedFiles() {
  NameLine outputs[kMostOutputs];
  const int count = OutputLines(outputs);
  // Each output's name and Logtally.CFG resolved once for every test.
  DosName names[kMostOutputs];
  for (int i = 0; i < count; ++i) names[i] = DosName(outputs[i].value);
  if (SameFile(names[0], names[1])) RefuseOneBulletinFile();
  const DosName configFile(kConfigFileName);
  for (int i = 0; i < 2; ++i) {
    if (SameFile(names[i], configFile)) RefuseBulletinThatIsConfig(outputs[i]);
  }
  ForEachLogName([&](std::string_view log) {
    const DosName logName(log);
    for (int i = 0; i < 2; ++i) {
      if (SameFile(names[i], logName)) {
        RefuseBulletinThatIsLog(outputs[i], log);
      }
    }
  });
  RefuseSharedOptionFiles(outputs, names, count, configFile);
}

}  // namespace

void ValidateFileNames() {
  RefuseNamesThatCanOnlyFail();
  RefuseNamesOfItsOwn();
  RefuseDriveLetters();
  RefuseSharedFiles();
}

void ValidateConfig() {
  const ConfigRecord& config = Config();
  if (!IsYesOrNo(config.MultiLog)) {
    RefuseLine(1, config.MultiLog.View(), "must be YES or NO (MultiLog)");
  }
  BoundedString<12> number;
  NumberToText(LineTwoNumber(), number);
  // Tests the number as read, before LogCount is looked at: 65537 cut to 16 bits would be 1 and
  // pass for a valid count.
  if (LineTwoNumber() < INT16_MIN || LineTwoNumber() > INT16_MAX) {
    RefuseLine(2, number.View(),
               "must be a number from -32768 to 32767 (LogCount)");
  }
  // With YES, a count of 0 or below would give no log name at all. With NO the count is not used
  // for the names, so such a value is let through.
  if (config.MultiLog == "YES" && config.LogCount < 1) {
    RefuseLine(2, number.View(),
               "must be 1 or more: how many caller logs, with line 1 YES "
               "(LogCount)");
  }
  if (!IsYesOrNo(config.DatedLines)) {
    RefuseLine(3, config.DatedLines.View(), "must be YES or NO (DatedLines)");
  }
}

}  // namespace logtally
