// The JSON list: today's callers for the board's web site or other tools,
// UTF-8, in bulletin order, with the totals of the bulletins' totals line:
//
//   {
//     "board": "...",
//     "date": "MM-DD-YY",
//     "callers": [
//       {"name": "...", "place": "...", "calls": 2, "minutes": 30}
//     ],
//     "totals": {"callers": 1, "calls": 2, "minutes": 30}
//   }
//
// Names and places lose the blanks that fill them to their columns.
#include <cstdint>
#include <string_view>

#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_format.h"
#include "bulletin/web_text.h"
#include "callerlog/config.h"
#include "callerlog/run_state.h"

namespace logtally {

namespace {

void EndLine(TextFile& file) {
  WriteChar(file, '\n');
  EndStatement(file);
}

void WriteString(TextFile& file, std::string_view text) {
  WriteChar(file, '"');
  WriteWebText(file, text, WebEscapes::kJson);
  WriteChar(file, '"');
}

// "name": followed by the value's first character.
void WriteKey(TextFile& file, std::string_view name) {
  WriteString(file, name);
  WriteText(file, ": ");
}

void WriteNumberMember(TextFile& file, std::string_view name, int64_t value) {
  WriteKey(file, name);
  WriteNumber(file, value);
}

// Ends the list of callers and writes the totals after it.
void WriteTotalsMember(TextFile& file, const ListTotals& totals) {
  WriteText(file, "],");
  EndLine(file);
  WriteText(file, "  ");
  WriteKey(file, "totals");
  WriteChar(file, '{');
  WriteNumberMember(file, "callers", totals.callers);
  WriteText(file, ", ");
  WriteNumberMember(file, "calls", totals.calls);
  WriteText(file, ", ");
  WriteNumberMember(file, "minutes", totals.minutes);
  WriteChar(file, '}');
  EndLine(file);
}

class Json final : public BulletinFormat {
 public:
  void WriteHeader(TextFile& file) const override {
    WriteChar(file, '{');
    EndLine(file);
    WriteText(file, "  ");
    WriteKey(file, "board");
    WriteString(file, Config().BoardName.View());
    WriteChar(file, ',');
    EndLine(file);
    WriteText(file, "  ");
    WriteKey(file, "date");
    WriteString(file, RunState().TodayStamp.View());
    WriteChar(file, ',');
    EndLine(file);
    WriteText(file, "  ");
    WriteKey(file, "callers");
    WriteChar(file, '[');
    EndStatement(file);
  }

  void WriteFirstCallerNotice(TextFile& file) const override {
    WriteTotalsMember(file, ListTotals{});
  }

  void WriteListHeading(TextFile& file) const override { EndLine(file); }

  void WriteRow(TextFile& file, const CallerRow& row) const override {
    if (row.position > 1) {
      WriteChar(file, ',');
      EndLine(file);
    }
    WriteText(file, "    {");
    WriteKey(file, "name");
    WriteString(file, WithoutTrailingBlanks(row.entry.Name.View()));
    WriteText(file, ", ");
    WriteKey(file, "place");
    WriteString(file, WithoutTrailingBlanks(row.entry.Place.View()));
    WriteText(file, ", ");
    WriteNumberMember(file, "calls", row.entry.Calls);
    WriteText(file, ", ");
    WriteNumberMember(file, "minutes", row.entry.Minutes);
    WriteChar(file, '}');
    EndStatement(file);
  }

  void WriteTotals(TextFile& file, const ListTotals& totals) const override {
    EndLine(file);
    WriteText(file, "  ");
    WriteTotalsMember(file, totals);
  }

  void WriteFooter(TextFile& file) const override {
    WriteChar(file, '}');
    EndLine(file);
  }
};

}  // namespace

const BulletinFormat& JsonFormat() {
  static const Json format;
  return format;
}

}  // namespace logtally
