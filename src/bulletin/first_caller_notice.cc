/*
 * Writes one congratulation to both bulletins, with an empty line above and below; the ANSI copy
 * changes colour between its two sentences.
 */
#include "bulletin/first_caller_notice.h"

#include "bulletin/bulletin_files.h"

namespace logtally {

void WriteFirstCallerNotice() {
  TextFile& plain = PlainBulletin();
  TextFile& ansi = AnsiBulletin();

  WriteEmptyLine(plain);
  WriteText(plain, "        Congrats!  You are the first caller today!");
  WriteLineEnd(plain);
  EndStatement(plain);
  WriteEmptyLine(plain);

  WriteEmptyLine(ansi);
  WriteRepeated(ansi, ' ', 8);
  WriteText(ansi, kBoldBlinkYellow);
  WriteText(ansi, "Congrats!  ");
  // The reset ends the blinking, which would otherwise carry on through the second sentence.
  WriteText(ansi, kResetBoldGreen);
  WriteText(ansi, "You are the first caller today!");
  WriteLineEnd(ansi);
  EndStatement(ansi);
  WriteEmptyLine(ansi);
}

}  // namespace logtally
