/*
 * Text and line end form one statement, so the closing check covers both writes.
 */
#include "textio/console_line.h"

#include "textio/console_file.h"
#include "textio/io_check.h"

namespace logtally {

void ConsoleLine(std::string_view text) {
  TextFile& console = Console();
  WriteText(console, text);
  WriteLineEnd(console);
  EndStatement(console);
}

}  // namespace logtally
