#include "run/config_refusal.h"

#include "base/exit_codes.h"
#include "base/number_text.h"
#include "platform/platform.h"
#include "run/read_config.h"
#include "textio/io_check.h"

namespace logtally {

void StartRefusal(RefusalText& text, std::string_view lines) {
  text.Assign(kConfigFileName);
  text.Append(' ');
  text.Append(lines);
  text.Append(": ");
}

void AppendQuoted(RefusalText& text, std::string_view value) {
  text.Append('"');
  text.Append(value);
  text.Append('"');
}

void Refuse(const RefusalText& text) {
  ConsoleLastLine(text.View());
  platform::ExitProcess(kExitBadConfig);
}

void RefuseLine(int line, std::string_view value, std::string_view expected) {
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

}  // namespace logtally
