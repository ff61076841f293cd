#include "run/read_config.h"

#include "base/exit_codes.h"
#include "callerlog/config.h"
#include "platform/platform.h"
#include "sharedfile/shared_driver.h"
#include "textio/console_file.h"
#include "textio/console_line.h"
#include "textio/io_check.h"
#include "textio/text_file.h"

namespace logtally {

namespace {

TextFile configFile;
int32_t lineTwoNumber = 0;
bool skipNamesIgnored = false;

template <int N>
void ReadTextLine(BoundedString<N>& field) {
  ReadTextLine(configFile, field);
  CheckIo(configFile, "READ");
}

void ReadLogCountLine() {
  lineTwoNumber = ReadNumber(configFile);
  ReadLineEnd(configFile);
  CheckIo(configFile, "READ");
  Config().LogCount = static_cast<int16_t>(lineTwoNumber);
}

void ReadHeaderLines() {
  ConfigRecord& config = Config();
  ReadTextLine(config.MultiLog);
  ReadLogCountLine();
  ReadTextLine(config.DatedLines);
  ReadTextLine(config.LogBaseName);
  ReadTextLine(config.LogDirectory);
  ReadTextLine(config.PlainBulletinFile);
  ReadTextLine(config.AnsiBulletinFile);
  ReadTextLine(config.BoardName);
  ReadTextLine(config.SysopName);
}

void ListSkipName(const BoundedString<kNameWidth>& name) {
  TextFile& console = Console();
  WriteText(console, "Skipping ");
  WriteText(console, name.View());
  WriteLineEnd(console);
  EndStatement(console);
}

// Reads names into slots 1 to 199; slot 200 stays empty as the end mark.
// Names after the 199th are read past and counted as ignored.
void ReadSkipNames() {
  SkipListRecord& skipList = SkipList();
  BoundedString<kNameWidth> name;
  int slot = 0;
  do {
    ++slot;
    ReadTextLine(name);
    if (!name.Empty()) name.PadTo(kNameWidth);
    if (slot >= kSkipSlots) {
      skipNamesIgnored = !name.Empty();
      skipList[kSkipSlots].Clear();
      return;
    }
    skipList[slot] = name;
    if (!name.Empty()) ListSkipName(name);
  } while (!name.Empty());
}

bool IsYesOrNo(const BoundedString<3>& value) {
  return value == "YES" || value == "NO";
}

[[noreturn]] void Refuse(int line, std::string_view why) {
  TextFile& console = Console();
  WriteText(console, kConfigFileName);
  WriteText(console, " line ");
  WriteNumber(console, line);
  WriteText(console, ": ");
  WriteText(console, why);
  WriteLineEnd(console);
  EndStatement(console);
  platform::ExitProcess(kExitBadConfig);
}

}  // namespace

void ResetConfigReading() {
  configFile = TextFile{};
  lineTwoNumber = 0;
  skipNamesIgnored = false;
}

void ReadConfig() {
  AssignShared(configFile, kConfigFileName);
  OpenForReading(configFile);
  CheckIo(configFile, "OPEN");
  skipNamesIgnored = false;
  ReadHeaderLines();
  ReadSkipNames();
  if (skipNamesIgnored) {
    ConsoleLine("More than 199 skip names: the rest are ignored");
  }
  ConsoleLine("");
  CloseFile(configFile);
  CheckIo(configFile, "CLOSE");
}

void ValidateConfig() {
  const ConfigRecord& config = Config();
  if (!IsYesOrNo(config.MultiLog)) {
    Refuse(1, "MultiLog must be YES or NO");
  }
  if (lineTwoNumber < INT16_MIN || lineTwoNumber > INT16_MAX) {
    Refuse(2, "the log count must lie between -32768 and 32767");
  }
  if (config.MultiLog == "YES" && config.LogCount < 1) {
    Refuse(2, "the log count must be 1 or more with MultiLog YES");
  }
  if (!IsYesOrNo(config.DatedLines)) {
    Refuse(3, "DatedLines must be YES or NO");
  }
}

}  // namespace logtally
