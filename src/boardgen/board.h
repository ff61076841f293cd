// A generated board: the configuration, the caller logs and the state of
// the bulletin side before a run, all drawn from one seed. DrawBoard makes
// the record; LayOutBoard (board_layout.h) puts it on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace logtally::boardgen {

struct BoardFile {
  std::string path;  // relative to the board, '/' between directories
  std::string bytes;
};

// Which bulletins stand before the run.
enum class Existing { kNeither, kPlain, kAnsi, kBoth };

// Which bulletins a state applies to.
enum class Which { kPlain, kAnsi, kBoth };

struct Board {
  uint64_t seed = 0;
  std::string today;  // MM-DD-YY, the day the logs were drawn for

  // Logtally.CFG: its lines (the nine, the skip names and what follows
  // them), their line end and whether a byte-order mark leads.
  std::vector<std::string> configLines;
  std::string configLineEnd = "\r\n";
  bool configByteOrderMark = false;
  std::vector<BoardFile> logs;

  // The bulletins as their files stand on disk (the configuration may
  // spell them with backslashes or in other letter case).
  std::string plainPath;
  std::string ansiPath;
  Existing existing = Existing::kNeither;
  // The state kind of the bulletin side (see kStateKinds), and which
  // bulletins it applies to.
  std::string state = "plain";
  Which which = Which::kBoth;
  // With dangling-symlink for one bulletin while the other does not
  // exist: the link leads to the other bulletin's name rather than into
  // store/, so that both would be written through one name.
  bool linkToOther = false;
  // Run by the board's own user (an ordinary uid) rather than by root,
  // where the runner is root and the target can change its user.
  bool byBoardUser = false;

  int callers = 0;  // distinct names drawn
  int visits = 0;
};

// The state kinds, in the order of their names in known-break lists:
// plain, read-only, read-only-directory, symlink, dangling-symlink,
// hard-link, leftovers, missing-directory, missing-log, letter-case,
// root-owned (needs root), full-disk (needs root and tmpfs), fat (needs
// root, fusefat and mkfs.fat).
extern const std::vector<std::string> kStateKinds;

// The board of `seed`, its dated lines written for `today` and
// `yesterday` (MM-DD-YY).
Board DrawBoard(uint64_t seed, const std::string& today,
                const std::string& yesterday);

// The bytes of Logtally.CFG.
std::string ConfigBytes(const Board& board);

// One line that names what the board holds.
std::string Describe(const Board& board);

// The earlier bulletins' bytes, which a failed run must leave in place.
std::string EarlierPlain(const Board& board);
std::string EarlierAnsi(const Board& board);

}  // namespace logtally::boardgen
