// Lays out a scratch board for the end-to-end tests: the configuration and
// the caller logs, the bulletins of an earlier run that a failed run must
// leave as they were, and the one-log board with two visits that most
// board tests start from.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "program_test_support.h"
#include "testing/test_text.h"

namespace logtally {

// A caller log of the board: its name in the board and its bytes.
struct BoardLog {
  std::string name;
  std::string bytes;
};

// Writes `config` as Logtally.CFG and each of `logs` into `board`.
inline void LayOutBoard(const ScratchBoard& board, const std::string& config,
                        const std::vector<BoardLog>& logs) {
  board.Write("Logtally.CFG", config);
  for (const BoardLog& log : logs) board.Write(log.name, log.bytes);
}

inline const std::string kEarlierPlain = "earlier plain bulletin\r\n";
inline const std::string kEarlierAnsi = "earlier ansi bulletin\r\n";

// Both bulletins as an earlier run left them.
inline void WriteEarlierBulletins(const ScratchBoard& board) {
  board.Write("BULL.TXT", kEarlierPlain);
  board.Write("BULL.ANS", kEarlierAnsi);
}

inline void ExpectEarlierBulletins(const ScratchBoard& board) {
  EXPECT_EQ(board.Read("BULL.TXT"), kEarlierPlain);
  EXPECT_EQ(board.Read("BULL.ANS"), kEarlierAnsi);
}

// The configuration of a board with the one log logs/CALLER.
inline TestConfig OneLogConfig(const std::string& logDirectory = "logs/",
                               const std::string& plain = "BULL.TXT",
                               const std::string& ansi = "BULL.ANS") {
  TestConfig config;
  config.multiLog = "NO";
  config.logCount = "1";
  config.logDirectory = logDirectory;
  config.plainBulletinFile = plain;
  config.ansiBulletinFile = ansi;
  return config;
}

// Its lines, for tests that change one of them or end them otherwise.
inline std::vector<std::string> ConfigFields(
    const std::string& logDirectory = "logs/",
    const std::string& plain = "BULL.TXT",
    const std::string& ansi = "BULL.ANS") {
  return ConfigLines(OneLogConfig(logDirectory, plain, ansi));
}

inline std::string Joined(const std::vector<std::string>& lines,
                          const std::string& lineEnd) {
  return JoinedLines(lines, lineEnd);
}

// Pat Sample and Lee Other call once each; every line ends with `lineEnd`.
inline std::string TwoVisitLog(const std::string& lineEnd = "\r\n") {
  return LoggedVisit("Pat Sample", "Anytown", "14:05", "14:31", lineEnd) +
         LoggedVisit("Lee Other", "Elsewhere", "09:58", "10:07", lineEnd) +
         "**********" + lineEnd;
}

inline const std::vector<std::string> kTwoVisitRows = {
    CallerRow("Pat Sample", "Anytown", 1, 27),
    CallerRow("Lee Other", "Elsewhere", 1, 10)};
inline const std::string kTwoVisitTotals =
    "There has been a total of 2 calls using 37 minutes!";

// A one-log board with the two visits and the earlier bulletins.
inline void LayOutTwoVisitBoard(const ScratchBoard& board) {
  LayOutBoard(board, ConfigText(OneLogConfig()),
              {{"logs/CALLER", TwoVisitLog()}});
  WriteEarlierBulletins(board);
}

inline void ExpectTwoVisitBulletin(const std::string& plain) {
  EXPECT_EQ(PlainBulletinRows(plain), kTwoVisitRows) << plain;
  EXPECT_EQ(PlainTotalsLine(plain), kTwoVisitTotals) << plain;
}

// Every entry of the board (paths relative to it), without the run's own
// output files, so that a new file left behind shows.
inline std::set<std::string> BoardEntries(const ScratchBoard& board) {
  const std::filesystem::path root = board.Path("");
  std::set<std::string> entries;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(root)) {
    const std::string name =
        std::filesystem::relative(entry.path(), root).string();
    if (name.rfind(".out", 0) == 0 || name.rfind(".err", 0) == 0) continue;
    entries.insert(name);
  }
  return entries;
}

// Names each parameterised case by its `what`.
template <typename Case>
inline std::string CaseName(const testing::TestParamInfo<Case>& caseInfo) {
  return caseInfo.param.what;
}

}  // namespace logtally
