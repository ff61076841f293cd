/*
 * Checks one seed's board against the promises in kProperties. CheckSeed draws the board, lays it
 * out on disk and has RunBoth start the program twice in it, first with --check and then for real,
 * with a snapshot before, between and after. A Checker compares exit codes, output and snapshots,
 * first for the target alone and then, if a reference build is set, against that build's runs on a
 * second copy of the board. Failures gather in the one Checker, marked as known where a KnownBreak
 * matches.
 */
#include "boardgen/board_check.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "boardgen/board_layout.h"
#include "boardgen/board_snapshot.h"
#include "boardgen/date_stamp.h"
#include "boardgen/reference_tally.h"

namespace logtally::boardgen {

namespace fs = std::filesystem;

const std::vector<std::string> kProperties = {
    "ends",       "same-as-native", "check-changes-nothing",
    "check-code", "one-run",        "nothing-left",
    "links-kept", "reference-tally"};

std::vector<KnownBreak> ReadKnownBreaks(const std::string& text) {
  std::vector<KnownBreak> breaks;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Without a '#', find gives npos and substr keeps the whole line. A line with fewer than three
    // words left is dropped without a word, and words after the third are ignored.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    KnownBreak known;
    if (words >> known.platform >> known.property >> known.state) {
      breaks.push_back(known);
    }
  }
  return breaks;
}

namespace {

struct Run {
  int code = -1;
  std::string console;
  std::string errors;
};

// Both runs of a board on one build, and the board before, between and
// after them.
struct Side {
  std::string directory;
  Snapshot before, afterCheck, afterRun;
  Run check, run;
};

// Wraps text as one shell word. A single quote closes the string, adds an escaped quote and opens
// it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file),
                     std::istreambuf_iterator<char>());
}

std::string Replaced(std::string text, const std::string& from,
                     const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains `from` isn't
  // replaced again. `from` must not be empty: an empty string is found everywhere and the loop
  // would not end.
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos;
       at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Runs `command` with `arguments` in `board`: one attempt for each file
// operation, standard input /dev/null, killed after two minutes (exit code
// 124). The board's own path in what it writes reads <board>.
Run RunIn(const std::string& board, const std::string& command,
          const std::string& arguments, bool byBoardUser) {
  // Both files lie beside the board, not in it, so the snapshots don't take them for something the
  // program wrote.
  const std::string out = board + ".out", err = board + ".err";
  const std::string user =
      byBoardUser
          ? "setpriv --reuid=" + std::to_string(kBoardUser) +
                " --regid=" + std::to_string(kBoardUser) + " --clear-groups "
          : "";
  // The shell opens the redirections before setpriv changes the user, so the board's user needs no
  // right to write beside the board. `command` goes in unquoted because it may be several shell
  // words; a caller with a plain path quotes it first, as CheckSeed does for the reference.
  const std::string shell = "cd " + Quoted(board) +
                            " && exec timeout -k 5 120 env RETRY_COUNT=1 " +
                            user + command + " " + arguments + " >" +
                            Quoted(out) + " 2>" + Quoted(err) + " </dev/null";
  const int status = std::system(shell.c_str());
  Run run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The target's and the native board lie in different directories; without this their consoles
  // would differ wherever a full path is printed.
  run.console = Replaced(ReadAll(out), board, "<board>");
  run.errors = Replaced(ReadAll(err), board, "<board>");
  return run;
}

std::string Parent(const std::string& relative) {
  const size_t slash = relative.rfind('/');
  return slash == std::string::npos ? "" : relative.substr(0, slash + 1);
}

// The HTML page and the JSON list, asked for on every run beside the plain
// bulletin: new files, which join the bulletins in the run's all-or-none.
std::string HtmlPath(const Board& board) {
  return Parent(board.plainPath) + "TODAY.HTM";
}
std::string JsonPath(const Board& board) {
  return Parent(board.plainPath) + "TODAY.JSN";
}

// Every file a run writes.
std::vector<std::string> Outputs(const Board& board) {
  return {board.plainPath, board.ansiPath, HtmlPath(board), JsonPath(board)};
}

Side RunBoth(const Board& board, const std::string& directory,
             const std::string& command, bool byBoardUser) {
  const std::string web = "--html " + Quoted(HtmlPath(board)) + " --json " +
                          Quoted(JsonPath(board));
  Side side;
  side.directory = directory;
  side.before = TakeSnapshot(directory);
  // --check goes first, on the untouched board, so that `before` can serve as the start of both
  // the check and the run.
  side.check = RunIn(directory, command, "--check " + web, byBoardUser);
  side.afterCheck = TakeSnapshot(directory);
  side.run = RunIn(directory, command, web, byBoardUser);
  side.afterRun = TakeSnapshot(directory);
  return side;
}

// Exit codes after which OneRun wants new bytes at every output path; after any other code the
// paths must be unchanged. Tidy directories and kept links are asked for after 0 only.
bool Replaces(int code) { return code == 0 || code == 74; }

// On Windows letter case is ignored, and more than seven characters are asked for because ~LT and
// .TMP take seven by themselves: ~ltlock.tmp matches, ~LT.TMP does not.
bool ProgramsOwnName(const std::string& name, bool windows) {
  if (!windows) return name.rfind(".logtally.", 0) == 0;
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  });
  return upper.rfind("~LT", 0) == 0 && upper.size() > 7 &&
         upper.compare(upper.size() - 4, 4, ".TMP") == 0;
}

// The first line where two texts differ, both sides quoted.
std::string FirstDifference(const std::string& expected,
                            const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string left, right;
  for (int line = 1;; ++line) {
    const bool moreLeft = static_cast<bool>(std::getline(a, left));
    const bool moreRight = static_cast<bool>(std::getline(b, right));
    // Reached when the lines agree one by one, as with a last line end that only one text has. The
    // callers pass only texts that differ.
    if (!moreLeft && !moreRight) return "differ in their line ends";
    if (!moreLeft) left = "(nothing)";
    if (!moreRight) right = "(nothing)";
    if (left != right || moreLeft != moreRight) {
      std::string text = "differ from line " + std::to_string(line);
      text += ": native \"" + left;
      text += "\", target \"" + right;
      return text + "\"";
    }
  }
}

class Checker {
 public:
  Checker(const Board& board, const CheckSettings& settings, bool windows)
      : board_(board), settings_(settings), windows_(windows) {}

  // Takes the native runs as the standard. Error output is left out; exit codes, output files and
  // consoles count.
  void SameAsNative(const Side& native, const Side& target) {
    auto compare = [&](const std::string& what, int nativeCode,
                       int targetCode) {
      if (nativeCode != targetCode) {
        Fail("same-as-native",
             what + " ends with " + std::to_string(targetCode) +
                 ", the native build's with " + std::to_string(nativeCode));
      }
    };
    compare("the run", native.run.code, target.run.code);
    compare("--check", native.check.code, target.check.code);
    for (const std::string& path : Outputs(board_)) {
      if (BytesAt(native.afterRun, path) != BytesAt(target.afterRun, path)) {
        Fail("same-as-native", path + " differs from the native build's");
      }
    }
    if (native.run.console != target.run.console) {
      Fail("same-as-native",
           "the run's console " +
               FirstDifference(native.run.console, target.run.console));
    }
    if (native.check.console != target.check.console) {
      Fail("same-as-native",
           "the console of --check " +
               FirstDifference(native.check.console, target.check.console));
    }
  }

  void Properties(const Side& side) {
    // 124 is what timeout returns when the time ran out, and a negative code means no normal exit.
    // The other checks still go on, so one hanging run can give several failures.
    if (side.check.code == 124 || side.run.code == 124 || side.check.code < 0 ||
        side.run.code < 0) {
      Fail("ends", "a run did not end by itself (exit code " +
                       std::to_string(side.check.code) + " and " +
                       std::to_string(side.run.code) + ")");
    }
    CheckChangesNothing(side);
    if (side.check.code != side.run.code) {
      Fail("check-code", "--check ends with " +
                             std::to_string(side.check.code) +
                             ", the run with " + std::to_string(side.run.code) +
                             Tail(side.run));
    }
    OneRun(side);
    if (side.run.code == 0) {
      NothingLeft(side);
      LinksKept(side);
    }
    if (Replaces(side.run.code)) ReferenceTally(side);
  }

  std::vector<Failure> failures;

 private:
  // Error output is put after the console, so its last line wins when there is any.
  static std::string Tail(const Run& run) {
    std::string text = run.console + run.errors;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t line = text.rfind('\n');
    return ": \"" + (line == std::string::npos ? text : text.substr(line + 1)) +
           "\"";
  }

  // Records the failure in any case; a matching known break only sets its flag. Platform, property
  // and state must all match, so "linux one-run *" covers each state on Linux but no other
  // property.
  void Fail(const std::string& property, const std::string& detail) {
    Failure failure{property, detail, false};
    for (const KnownBreak& known : settings_.knownBreaks) {
      const bool platform = known.platform == "*" ||
                            known.platform == (windows_ ? "windows" : "linux");
      const bool oneBulletin = board_.existing == Existing::kPlain ||
                               board_.existing == Existing::kAnsi;
      if (platform && known.property == property &&
          (known.state == "*" || known.state == board_.state ||
           (known.state == "one-bulletin" && oneBulletin) ||
           (known.state == "link-to-other" && board_.linkToOther))) {
        failure.known = true;
      }
    }
    failures.push_back(failure);
  }

  void CheckChangesNothing(const Side& side) {
    const std::vector<std::string> changed =
        SnapshotDifferences(side.before, side.afterCheck);
    if (changed.empty()) return;
    std::string detail = "--check changed " + changed.front();
    if (changed.size() > 1) {
      detail += " and " + std::to_string(changed.size() - 1) + " more";
    }
    Fail("check-changes-nothing", detail);
  }

  void OneRun(const Side& side) {
    const int code = side.run.code;
    for (const std::string& path : Outputs(board_)) {
      const std::optional<std::string> before = BytesAt(side.before, path);
      const std::optional<std::string> after = BytesAt(side.afterRun, path);
      if (Replaces(code) && !after) {
        Fail("one-run",
             "exit " + std::to_string(code) + " but " + path + " is missing");
      } else if (Replaces(code) && before == after) {
        // Both exist here with the same bytes, which counts as not replaced. The earlier bulletins
        // must therefore differ from what a run would write.
        Fail("one-run", "exit " + std::to_string(code) + " but " + path +
                            " is the earlier bulletin");
      } else if (!Replaces(code) && before != after) {
        Fail("one-run", "exit " + std::to_string(code) + " but " + path +
                            (after ? " is new" : " is gone"));
      }
    }
  }

  void NothingLeft(const Side& side) {
    std::vector<std::string> directories = {Parent(board_.plainPath)};
    directories.push_back(Parent(board_.ansiPath));
    for (const auto& [path, entry] : side.afterRun) {
      const std::string directory = Parent(path);
      // The parent must match exactly, so files in deeper directories don't count. The empty path
      // is skipped because its parent is also empty and would match a bulletin at the top of the
      // board.
      if (std::find(directories.begin(), directories.end(), directory) ==
              directories.end() ||
          path.empty()) {
        continue;
      }
      const std::string name = path.substr(directory.size());
      const std::vector<std::string> outputs = Outputs(board_);
      const bool bulletin =
          std::find(outputs.begin(), outputs.end(), path) != outputs.end();
      // The program's own names fail even if they stood before the run: in the leftovers state a
      // run that ends with 0 must have removed them. Another file fails only if it is new and no
      // output, so the other platform's leftovers may stay.
      if (ProgramsOwnName(name, windows_) ||
          (!bulletin && !side.before.contains(path))) {
        Fail("nothing-left", "exit 0 but " + path + " is left");
      }
    }
  }

  void LinksKept(const Side& side) {
    for (const std::string* path : {&board_.plainPath, &board_.ansiPath}) {
      const auto before = side.before.find(*path);
      const auto after = side.afterRun.find(*path);
      if (before == side.before.end()) continue;
      if (after == side.afterRun.end()) continue;  // one-run tells it
      // A regular file in the link's place changes the type and fails; so does a change in the
      // bytes the snapshot holds for the link.
      if (before->second.type == 'l' &&
          (after->second.type != 'l' ||
           after->second.bytes != before->second.bytes)) {
        Fail("links-kept", *path + " is no longer the symbolic link it was");
      }
      if (before->second.type == 'f' && before->second.links > 1 &&
          after->second.links != before->second.links) {
        Fail("links-kept",
             *path + " has " + std::to_string(after->second.links) +
                 " links, had " + std::to_string(before->second.links));
      }
      // LayOutBoard puts the second name there for the hard-link state: BULL/DAY.TXT has
      // node2/DAY.TXT. On a board without that file the test falls away.
      const std::string node = "node2/" + path->substr(Parent(*path).size());
      if (side.before.contains(node) &&
          BytesAt(side.afterRun, node) != BytesAt(side.afterRun, *path)) {
        Fail("links-kept", node + " no longer holds what " + *path + " holds");
      }
    }
  }

  void ReferenceTally(const Side& side) {
    const std::optional<std::string> plain =
        BytesAt(side.afterRun, board_.plainPath);
    if (!plain) return;  // one-run tells it
    std::string why;
    // Works on the directory rather than a snapshot, so the board must still be laid out and
    // mounted. An empty result contradicts a run that ended with 0 or 74, and `why` then tells the
    // reason.
    const std::optional<Tally> expected =
        TallyBoard(side.directory, board_.today, &why);
    if (!expected) {
      Fail("reference-tally", "the run ends with " +
                                  std::to_string(side.run.code) +
                                  " where the reference tally has " + why);
      return;
    }
    const std::optional<Tally> written = ReadPlainBulletin(*plain, &why);
    if (!written) {
      Fail("reference-tally", board_.plainPath + ": " + why);
      return;
    }
    const std::string difference = TallyDifference(*expected, *written);
    if (!difference.empty()) Fail("reference-tally", difference);
  }

  const Board& board_;
  const CheckSettings& settings_;
  bool windows_;
};

// Changing to another uid needs root, and RunIn does it with setpriv, which must be on the path.
bool CanChangeUser(const Target& target) {
  return RunsAsRoot() && !target.windows &&
         std::system("command -v setpriv >/dev/null 2>&1") == 0;
}

}  // namespace

SeedOutcome CheckSeed(uint64_t seed, const CheckSettings& settings) {
  for (;;) {
    const std::string today = DateStamp(0);
    const Board board = DrawBoard(seed, today, DateStamp(1));
    SeedOutcome outcome;
    outcome.seed = seed;
    outcome.description = Describe(board);
    const bool byBoardUser = board.byBoardUser && board.state != "fat" &&
                             CanChangeUser(settings.target);
    if (board.byBoardUser && !byBoardUser) {
      outcome.description += " (here by this process's own user)";
    }

    const std::string where =
        settings.scratch + "/board-" + std::to_string(seed);
    fs::remove_all(where);
    fs::create_directories(where);
    // The board's user must be able to pass through the scratch directory; LayOutBoard does the
    // same for the directory in between.
    chmod(settings.scratch.c_str(), 0755);
    BoardMounts mounts;
    const std::string targetBoard = where + "/target";
    outcome.note = LayOutBoard(board, targetBoard, byBoardUser, mounts);
    const Side target =
        RunBoth(board, targetBoard, settings.target.command, byBoardUser);
    Checker checker(board, settings, settings.target.windows);
    checker.Properties(target);
    if (!settings.reference.empty()) {
      const std::string nativeBoard = where + "/native";
      // Gives the second run the same logs, state and user. The note is not kept, as the target's
      // layout has already supplied one.
      LayOutBoard(board, nativeBoard, byBoardUser, mounts);
      const Side native =
          RunBoth(board, nativeBoard, Quoted(settings.reference), byBoardUser);
      checker.SameAsNative(native, target);
    }
    // Comes after the checks, since the reference tally reads the board from disk, and before the
    // removal, since a mount point can't be removed while it is mounted.
    mounts.UnmountAll();
    // The logs were dated for a day that is now over, so this attempt's failures are thrown away
    // and the board is drawn again with the new date.
    if (DateStamp(0) != today) continue;  // midnight passed: once more
    outcome.failures = checker.failures;
    std::error_code ignored;
    fs::remove_all(where, ignored);
    return outcome;
  }
}

}  // namespace logtally::boardgen
