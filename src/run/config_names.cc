#include "run/config_names.h"

#include <string_view>

#include "base/bounded_string.h"
#include "callerlog/config.h"
#include "platform/platform.h"
#include "run/config_refusal.h"

namespace logtally {

namespace {

constexpr int kBaseNameLine = 4;
constexpr int kDirectoryLine = 5;
constexpr int kPlainLine = 6;
constexpr int kAnsiLine = 7;

// A name of Logtally.CFG with its line and the field it fills.
struct NameLine {
  int line;
  std::string_view value;
  std::string_view field;
};

bool BeginsWithDriveLetter(std::string_view name) {
  // The size is tested first because name[1] must exist; an empty name therefore passes here.
  if (name.size() < 2 || name[1] != ':') return false;
  char first = name[0];
  return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

void RefuseDriveLetters() {
  if (platform::Current().DriveLettersNamePlaces()) return;
  const ConfigRecord& config = Config();
  const NameLine lines[] = {
      {kBaseNameLine, config.LogBaseName.View(), "LogBaseName"},
      {kDirectoryLine, config.LogDirectory.View(), "LogDirectory"},
      {kPlainLine, config.PlainBulletinFile.View(), "PlainBulletinFile"},
      {kAnsiLine, config.AnsiBulletinFile.View(), "AnsiBulletinFile"},
  };
  for (const NameLine& line : lines) {
    if (!BeginsWithDriveLetter(line.value)) continue;
    // The longest text, with PlainBulletinFile and the closing bracket, is 109 characters and fits
    // the 128; count again before lengthening the wording or a field name.
    BoundedString<128> expected(
        "must not begin with a drive letter, which names no place here: give "
        "the directory instead (");
    expected.Append(line.field);
    expected.Append(')');
    RefuseLine(line.line, line.value, expected.View());
  }
}

}  // namespace

void ValidateFileNames() { RefuseDriveLetters(); }

}  // namespace logtally
