#include "run/read_config.h"

#include <string_view>

#include "base/bounded_string.h"
#include "base/run_record.h"
#include "callerlog/config.h"
#include "run/config_refusal.h"
#include "sharedfile/shared_driver.h"
#include "textio/console_file.h"
#include "textio/io_check.h"
#include "textio/text_file.h"

namespace logtally {

namespace {

// Logtally.CFG while it is read, the number its line 2 gave, and whether
// names past the skip list's slots were left out.
struct ConfigReadingRecord {
  TextFile configFile;
  int32_t lineTwoNumber = 0;
  bool skipNamesIgnored = false;
};
RunRecord<ConfigReadingRecord> reading;

template <int N>
void ReadTextLine(BoundedString<N>& field) {
  ReadTextLine(reading->configFile, field);
  CheckIo(reading->configFile, "READ");
}

// A line 2 that holds no number ends the run with a report that names the
// line, as the sysop will look for it.
void ReadLogCountLine(ConfigRecord& config) {
  reading->lineTwoNumber = ReadNumber(reading->configFile);
  ReadLineEnd(reading->configFile);
  if (PendingIoError() != 0) {
    BoundedString<40> where(kConfigFileName);
    where.Append(" line 2");
    EndRunWithError(TakePendingIoError(), "READ", where.View());
  }
  config.LogCount = static_cast<int16_t>(reading->lineTwoNumber);
}

void ReadHeaderLines() {
  ConfigRecord config;
  ReadTextLine(config.MultiLog);
  ReadLogCountLine(config);
  ReadTextLine(config.DatedLines);
  ReadTextLine(config.LogBaseName);
  ReadTextLine(config.LogDirectory);
  ReadTextLine(config.PlainBulletinFile);
  ReadTextLine(config.AnsiBulletinFile);
  ReadTextLine(config.BoardName);
  ReadTextLine(config.SysopName);
  SetConfig(config);
}

// Refuses a Logtally.CFG saved as UTF-16 (`encoding` says which, as
// editors name it): its lines cannot be read as text, saved as ANSI or
// UTF-8 they can.
[[noreturn]] void RefuseUtf16Config(std::string_view encoding) {
  BoundedString<255> text(kConfigFileName);
  text.Append(" is saved as ");
  text.Append(encoding);
  text.Append(": save it as ANSI or UTF-8");
  RefuseConfig(text.View());
}

// A UTF-16 byte-order mark (Notepad's "Unicode") ends the run before any
// line is read: every other byte would be a zero.
void RefuseUtf16() {
  const bool littleEndian = SkipIfNext(reading->configFile, "\xFF\xFE");
  CheckIo(reading->configFile, "READ");
  if (littleEndian) RefuseUtf16Config("UTF-16 LE (\"Unicode\" in Notepad)");
  const bool bigEndian = SkipIfNext(reading->configFile, "\xFE\xFF");
  CheckIo(reading->configFile, "READ");
  if (bigEndian) {
    RefuseUtf16Config("UTF-16 BE (\"Unicode big endian\" in Notepad)");
  }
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
  BoundedString<kNameWidth> name;
  int slot = 0;
  do {
    ++slot;
    ReadTextLine(name);
    if (!name.Empty()) name.PadTo(kNameWidth);
    if (slot >= kSkipSlots) {
      reading->skipNamesIgnored = !name.Empty();
      SetSkipName(kSkipSlots, "");
      return;
    }
    SetSkipName(slot, name.View());
    if (!name.Empty()) ListSkipName(name);
  } while (!name.Empty());
}

}  // namespace

int32_t LineTwoNumber() { return reading->lineTwoNumber; }

void ReadConfig() {
  AssignShared(reading->configFile, kConfigFileName);
  OpenForReading(reading->configFile);
  CheckIo(reading->configFile, "OPEN");
  RefuseUtf16();
  SkipByteOrderMark(reading->configFile, "READ");
  reading->skipNamesIgnored = false;
  ReadHeaderLines();
  ReadSkipNames();
  if (reading->skipNamesIgnored) {
    ConsoleLine("More than 199 skip names: the rest are ignored");
  }
  ConsoleLine("");
  CloseFile(reading->configFile);
  CheckIo(reading->configFile, "CLOSE");
}

}  // namespace logtally
