// A whole run over a fuzzed caller log with a fixed, valid configuration.
// The first input byte picks the variant: bit 0 DatedLines NO instead of
// YES, bit 1 two numbered logs (the rest split in halves) instead of one.
// The fake files never fail, so every run must end normally, with the caller
// table that a plain model of the log layout gives and two bulletins that
// keep their shape whatever the log holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "callerlog/caller_log.h"
#include "callerlog/caller_table.h"
#include "callerlog/config.h"
#include "callerlog/log_layout.h"
#include "callerlog/record_scanner.h"
#include "callerlog/run_state.h"
#include "fuzz_support.h"
#include "run/read_config.h"
#include "run/run_sequence.h"
#include "testing/caller_model.h"
#include "testing/test_text.h"
#include "textio/line_cursor.h"

namespace logtally {
namespace {

constexpr std::string_view kPlainName = "BULL.TXT";
constexpr std::string_view kAnsiName = "BULL.ANS";
constexpr std::string_view kSkipName = "Sam Sysop";
// Lines of the bulletins besides the caller rows: header, list heading,
// totals and footer take two each; the first-caller notice takes three.
constexpr int kFrameLines = 8;
constexpr int kFirstCallerLines = 7;

std::string FuzzConfigText(bool multiLog, bool datedLines) {
  TestConfig config;
  config.multiLog = multiLog ? "YES" : "NO";
  config.logCount = multiLog ? "2" : "1";
  config.datedLines = datedLines ? "YES" : "NO";
  config.logDirectory = "";
  config.plainBulletinFile = kPlainName;
  config.ansiBulletinFile = kAnsiName;
  config.boardName = "Fuzz Board";
  config.sysopName = kSkipName;
  config.skipNames = {std::string(kSkipName)};
  return ConfigText(config);
}

// The lines of a log as the scanner reads them: after a UTF-8 byte-order
// mark at its very start, up to the first byte 26, each ended by CR LF, a
// lone CR or a lone LF, kept to their first 80 bytes.
std::vector<std::string_view> LogLines(std::string_view log) {
  if (log.substr(0, 3) == "\xEF\xBB\xBF") log.remove_prefix(3);
  log = log.substr(0, log.find('\x1a'));
  std::vector<std::string_view> lines;
  while (!log.empty()) {
    size_t end = log.find_first_of("\r\n");
    lines.push_back(log.substr(0, std::min<size_t>(end, kLineWidth)));
    if (end == std::string_view::npos) break;
    bool carriageReturn = log[end] == '\r';
    log.remove_prefix(end + 1);
    if (carriageReturn && !log.empty() && log[0] == '\n') log.remove_prefix(1);
  }
  return lines;
}

struct ModelEntry {
  std::string name;
  std::string place;
  int64_t calls = 0;
  int64_t minutes = 0;
};

// The caller table after the reading pass, from the record layout: a
// separator, a logon line, lines not of today, the second line of today,
// and at least one more line before the log ends.
class ModelTally {
 public:
  ModelTally(bool datedLines, std::string skipName)
      : datedLines_(datedLines), skipName_(std::move(skipName)) {}

  void ReadLog(const std::vector<std::string_view>& lines) {
    size_t next = 0;
    auto atEnd = [&] { return next == lines.size(); };
    while (!atEnd()) {
      std::string_view first;
      std::string_view last;
      bool complete = false;
      while (!complete) {
        bool found = false;
        while (!found) {
          std::string_view line = lines[next++];
          if (IsSeparator(line)) separatorSeen_ = true;
          if (atEnd()) break;
          found = Accepted(line);
          first = line;
        }
        if (!found) break;
        found = false;
        while (!found) {
          std::string_view line = lines[next++];
          if (IsSeparator(line)) {
            separatorSeen_ = false;
            break;
          }
          if (atEnd()) break;
          found = Accepted(line);
          last = line;
        }
        if (!found) break;
        complete = separatorSeen_;
      }
      if (!separatorSeen_) {
        separatorSeen_ = true;
        continue;
      }
      if (!complete || atEnd()) continue;
      Tally(first, last);
    }
  }

  const std::vector<ModelEntry>& entries() const { return entries_; }
  int64_t leftOut() const { return leftOut_; }

 private:
  static bool IsSeparator(std::string_view line) {
    return line.substr(0, kSeparatorWidth) == std::string(kSeparatorWidth, '*');
  }
  bool Accepted(std::string_view line) const {
    if (datedLines_) return line.substr(0, kDateWidth) == "12-27-91";
    return line.find(" (") == kDateMarkColumn - 1;
  }
  void Tally(std::string_view first, std::string_view last) {
    std::string name = fuzz::ModelName(first);
    if (name == skipName_) return;
    int minutes = fuzz::ModelMinutes(first, last);
    for (ModelEntry& entry : entries_) {
      if (entry.name == name) {
        ++entry.calls;
        entry.minutes += minutes;
        return;
      }
    }
    if (entries_.size() == kCallerSlots) {
      ++leftOut_;
      return;
    }
    entries_.push_back({name, fuzz::ModelPlace(first), 1, minutes});
  }

  bool datedLines_;
  std::string skipName_;
  bool separatorSeen_ = false;
  std::vector<ModelEntry> entries_;
  int64_t leftOut_ = 0;
};

// Bytes of the bulletins: CR and LF only as CR LF, ending the last line;
// no other control byte but ESC, and ESC only where `escapeAllowed`.
int CheckedLineCount(const std::string& bulletin, bool escapeAllowed) {
  FUZZ_CHECK(bulletin.size() >= 2);
  FUZZ_CHECK(bulletin.compare(bulletin.size() - 2, 2, "\r\n") == 0);
  int lines = 0;
  for (size_t i = 0; i < bulletin.size(); ++i) {
    auto byte = static_cast<unsigned char>(bulletin[i]);
    if (byte == '\r') {
      FUZZ_CHECK(i + 1 < bulletin.size() && bulletin[i + 1] == '\n');
      ++lines;
    } else if (byte == '\n') {
      FUZZ_CHECK(i > 0 && bulletin[i - 1] == '\r');
    } else if (byte == 27) {
      FUZZ_CHECK(escapeAllowed);
    } else {
      FUZZ_CHECK(byte >= 32 && byte != 127);
    }
  }
  return lines;
}

// The table against the model; slots past the callers stay as reset.
void CheckCallerTable(const ModelTally& model, int expectedNextSlot) {
  FUZZ_CHECK(NextSlot() == expectedNextSlot);
  FUZZ_CHECK(LeftOutCallers() == model.leftOut());
  const std::vector<ModelEntry>& entries = model.entries();
  for (int slot = 1; slot <= kCallerSlots; ++slot) {
    const CallerEntry& entry = CallerInSlot(slot);
    if (slot >= NextSlot()) {
      FUZZ_CHECK(entry.Calls == 0 && entry.Name.Empty());
      continue;
    }
    const ModelEntry& expected = entries[static_cast<size_t>(slot - 1)];
    FUZZ_CHECK(entry.Name.Length() == kNameWidth);
    FUZZ_CHECK(entry.Place.Length() == kNameWidth);
    FUZZ_CHECK(entry.Name == expected.name);
    FUZZ_CHECK(entry.Place == expected.place);
    FUZZ_CHECK(entry.Calls >= 1 && entry.Calls == expected.calls);
    FUZZ_CHECK(entry.Minutes == expected.minutes);
  }
}

}  // namespace
}  // namespace logtally

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace logtally;
  uint8_t variant = size > 0 ? data[0] : 0;
  std::string_view log(reinterpret_cast<const char*>(data), size);
  if (size > 0) log.remove_prefix(1);
  bool datedLines = (variant & 1) == 0;
  bool multiLog = (variant & 2) != 0;

  fuzz::FreshRun run;
  run.fake.SetDate({1991, 12, 27});
  run.fake.PutFile(kConfigFileName, FuzzConfigText(multiLog, datedLines));
  std::string skipName(kSkipName);
  skipName.resize(kNameWidth, ' ');
  ModelTally model(datedLines, skipName);
  std::vector<std::string_view> logs;
  if (multiLog) {
    logs = {log.substr(0, log.size() / 2), log.substr(log.size() / 2)};
    run.fake.PutFile("CALLER1", std::string(logs[0]));
    run.fake.PutFile("CALLER2", std::string(logs[1]));
  } else {
    logs = {log};
    run.fake.PutFile("CALLER", std::string(log));
  }
  // The logs are read when one of them holds a line; when every log is
  // empty, none is.
  int expectedNextSlot = 0;
  size_t expectedLinesRead = 0;
  if (std::any_of(logs.begin(), logs.end(), [](std::string_view each) {
        return !LogLines(each).empty();
      })) {
    for (std::string_view each : logs) {
      std::vector<std::string_view> lines = LogLines(each);
      model.ReadLog(lines);
      expectedLinesRead =
          multiLog ? lines.size() : expectedLinesRead + lines.size();
    }
    expectedNextSlot = static_cast<int>(model.entries().size()) + 1;
  }

  try {
    RunSequence();
  } catch (const platform::FakeExit& exit) {
    std::fprintf(stderr, "the run ended with code %d\n%s\n", exit.code,
                 run.fake.Transcript().c_str());
    fuzz::Broken("a run over fake files ends normally", __FILE__, __LINE__);
  }

  FUZZ_CHECK(RunState().TodayStamp == "12-27-91");
  // The last progress text of the last log read shows the lines read before
  // its last line.
  std::string transcript = run.fake.Transcript();
  FUZZ_CHECK(fuzz::IsCleanTranscript(transcript));
  int64_t linesRead = LinesCounted();
  FUZZ_CHECK(linesRead == static_cast<int64_t>(expectedLinesRead));
  if (linesRead > 0) {
    std::string progress = "\nLine #" + std::to_string(linesRead - 1) + "\n";
    FUZZ_CHECK(transcript.find(progress) != std::string::npos);
  }
  CheckCallerTable(model, expectedNextSlot);
  int rows = NextSlot() < 2 ? 0 : NextSlot() - 1;
  int lines = RunState().FirstCaller ? kFirstCallerLines : kFrameLines + rows;
  FUZZ_CHECK(RunState().FirstCaller == (NextSlot() < 2));
  FUZZ_CHECK(CheckedLineCount(run.fake.FileBytes(std::string(kPlainName)),
                              false) == lines);
  FUZZ_CHECK(CheckedLineCount(run.fake.FileBytes(std::string(kAnsiName)),
                              true) == lines);
  return 0;
}
