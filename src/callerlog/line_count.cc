#include "callerlog/line_count.h"

#include <cstdint>

#include "callerlog/progress_text.h"
#include "textio/console_file.h"
#include "textio/io_check.h"
#include "textio/text_file.h"

namespace logtally {

namespace {

// LineCounter, the console row of the "Line #" text (ProgressRow), and
// the number that text shows next, with its text.
struct ProgressRecord {
  int64_t lineCounter = 0;
  int row = 1;
  int64_t value = 0;
  ProgressText text;
};
ProgressRecord progress;

// A terminal sees the counter move at least this often, in lines, between
// the times the console is used anyway.
constexpr uint64_t kProgressEveryLines = 1024;

void ShowProgress() {
  TextFile& console = Console();
  GotoXY(1, progress.row);
  WriteText(console, progress.text.For(progress.value));
  EndStatement(console);
  progress.row = WhereY();
}

// Notes that the line numbered `counter` (from 0) was read. Its progress
// text is written when the console is next used, when the log has ended,
// and every kProgressEveryLines lines: rewritten in place after every line,
// only the latest text could be seen anyway.
void NoteLineRead(int64_t counter, bool logEnded) {
  progress.value = counter;
  DeferConsoleUpdate(ShowProgress);
  if (logEnded || static_cast<uint64_t>(counter) % kProgressEveryLines == 0) {
    BringConsoleUpToDate();
  }
}

// Notes `count` lines read at once, none of them the log's last, as noting
// each would: the console is brought up to date for each of them that
// reading would have brought it up to date for.
[[gnu::noinline]] void NoteLinesReadAtOnce(size_t count) {
  const int64_t first = progress.lineCounter;
  const int64_t last = first + static_cast<int64_t>(count) - 1;
  const auto every = static_cast<int64_t>(kProgressEveryLines);
  // The first line numbered from `first` on that brings the console up to
  // date.
  int64_t update = first + (every - first % every) % every;
  for (; update < last; update += every) NoteLineRead(update, false);
  progress.lineCounter = last + 1;
  NoteLineRead(last, false);
}

}  // namespace

int64_t LinesCounted() { return progress.lineCounter; }
void RestartLineCount() { progress.lineCounter = 0; }
void PlaceProgressRow(int row) { progress.row = row; }

void CountLinesRead(size_t count) {
  const int64_t last = progress.lineCounter + static_cast<int64_t>(count) - 1;
  if (last - last % static_cast<int64_t>(kProgressEveryLines) >=
      progress.lineCounter) {
    NoteLinesReadAtOnce(count);
    return;
  }
  // None of them brings the console up to date.
  progress.lineCounter = last + 1;
  progress.value = last;
  DeferConsoleUpdate(ShowProgress);
}

void CountLineRead(bool logEnded) {
  const int64_t counter = progress.lineCounter++;
  NoteLineRead(counter, logEnded);
}

void ResetLineCount() { progress = ProgressRecord{}; }

}  // namespace logtally
