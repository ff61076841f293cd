// Lays out a scratch board for the end-to-end tests: the configuration and
// the caller logs, and the bulletins of an earlier run that a failed run
// must leave as they were.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_test_support.h"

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

}  // namespace logtally
