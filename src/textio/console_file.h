// The console as a text channel: a TextFile whose hooks hand text to the
// platform's screen, plus the screen operations the run uses.
#pragma once

#include "textio/text_file.h"

namespace logtally {

// The console's TextFile, open for writing after OpenConsole. Runs a
// deferred update first, so text written to it lands after that update.
// A failed console write is no input/output error: the run goes on, and
// ConsoleFailed tells it.
TextFile& Console();
// True once a console write has failed (standard output closed, a broken
// pipe, a full disk).
bool ConsoleFailed();
// Sets the console channel up on the screen of the platform in use; called
// once at start-up (and by tests after installing a platform).
void OpenConsole();

// A console update put off until the console is next used: a text that is
// rewritten in place many times between uses (the "Line #" counter) costs a
// console write only when it can be seen. Console(), ClearScreen, GotoXY
// and WhereY run it first; `update` itself may use the console.
using ConsoleUpdate = void (*)();
void DeferConsoleUpdate(ConsoleUpdate update);
// Runs the deferred update now, if there is one.
void BringConsoleUpToDate();

void ClearScreen();
// Cursor to `column`, `row` (from 1); outside the screen it is ignored.
void GotoXY(int column, int row);
// The row on which the next character will land.
int WhereY();

}  // namespace logtally
