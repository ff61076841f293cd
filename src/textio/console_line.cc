#include "textio/console_line.h"

#include "platform/platform.h"
#include "textio/console_file.h"
#include "textio/io_check.h"

namespace logtally {

void ConsoleLine(std::string_view text) {
  TextFile& console = Console();
  WriteText(console, text);
  WriteLineEnd(console);
  EndStatement(console);
}

void ConsoleLastLine(std::string_view text) {
  TextFile& console = Console();
  WriteText(console, text);
  WriteLineEnd(console);
  EndWriteStatement(console);
  if (!ConsoleFailed()) return;
  platform::Platform& system = platform::Current();
  system.WriteDiagnostic(text.data(), text.size());
  system.WriteDiagnostic("\n", 1);
}

}  // namespace logtally
