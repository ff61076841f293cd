// The console as a text channel: a TextFile whose hooks hand text to the
// platform's screen, plus the screen operations the run uses.
#pragma once

#include "textio/text_file.h"

namespace logtally {

// The console's TextFile, open for writing after OpenConsole.
TextFile& Console();
// Sets the console channel up on the screen of the platform in use; called
// once at start-up (and by tests after installing a platform).
void OpenConsole();

void ClearScreen();
// Cursor to `column`, `row` (from 1); outside the screen it is ignored.
void GotoXY(int column, int row);
// The row on which the next character will land.
int WhereY();

}  // namespace logtally
