// logtally-boards: lays out a generated board (generate SEED DIR), lays
// out a large board of a chosen shape for the benchmark (shape), or checks
// the promises of a build over many generated boards (check).
//
//   logtally-boards generate SEED DIR
//   logtally-boards shape SHAPE LINES DIR [CALLERS]
//   logtally-boards check --target NAME --program 'COMMAND' [--windows]
//       [--reference NATIVE_LOGTALLY] [--known-breaks FILE] [--strict]
//       [--rerun 'COMMAND'] [-j JOBS] SEEDS...
//
// SHAPE is a preset (sample, short, long) or settings KEY=VALUE,...
// (shaped_board.h lists them); LINES the lines of caller log; CALLERS the
// callers of short and long (8). SEEDS are numbers, ranges A-B, fixed:N
// (seeds 1 to N), day:N (N seeds drawn from today's date) and random:N (N
// seeds from the clock).
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "boardgen/board.h"
#include "boardgen/board_check.h"
#include "boardgen/board_layout.h"
#include "boardgen/date_stamp.h"
#include "boardgen/draw.h"
#include "boardgen/shaped_board.h"

namespace logtally::boardgen {
namespace {

// Returns the exit status, so that callers can write `return Usage()`. It differs from the 1 that
// Shape and Check return when the work itself fails.
int Usage() {
  std::cerr << "usage: logtally-boards generate SEED DIR\n"
               "       logtally-boards shape SHAPE LINES DIR [CALLERS]\n"
               "       logtally-boards check --target NAME --program COMMAND "
               "[--windows] [--reference LOGTALLY] [--known-breaks FILE] "
               "[--strict] [--rerun COMMAND] [-j JOBS] SEEDS...\n";
  return 64;
}

// The expanded format must be 1 to 31 characters long, since `text` also holds the terminating
// zero.
std::string Stamp(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// Appends the seeds that one word of the command line stands for, and returns false when the word
// cannot be read. Both "fixed:3" and "1-3" add 1, 2 and 3; a range whose end lies below its start
// adds none and still returns true.
bool Seeds(const std::string& word, std::vector<uint64_t>& seeds) {
  const size_t colon = word.find(':');
  const size_t dash = word.find('-');
  try {
    if (colon != std::string::npos) {
      const std::string kind = word.substr(0, colon);
      const uint64_t count = std::stoull(word.substr(colon + 1));
      uint64_t base = 0;
      if (kind == "fixed") {
        for (uint64_t seed = 1; seed <= count; ++seed) seeds.push_back(seed);
        return true;
      }
      // The date becomes the leading digits: on 2 January 2030, day:2 gives 20300102000001 and
      // 20300102000002. The same day thus repeats the same seeds, and counts below a million never
      // reach the next day's.
      if (kind == "day") base = std::stoull(Stamp("%Y%m%d")) * 1000000;
      if (kind == "random") {
        Draw draw(static_cast<uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count()));
        // The last three digits stay free for the count, so the seeds are printed as plain numbers
        // that can be given again to repeat a run.
        base = draw.Bits() % 1000000000000ULL * 1000;
      }
      if (kind != "day" && kind != "random") return false;
      for (uint64_t i = 1; i <= count; ++i) seeds.push_back(base + i);
      return true;
    }
    // A dash in front does not make a range. Such a word goes on to stoull, which throws for an
    // option name like "--target".
    if (dash != std::string::npos && dash > 0) {
      for (uint64_t seed = std::stoull(word.substr(0, dash));
           seed <= std::stoull(word.substr(dash + 1)); ++seed) {
        seeds.push_back(seed);
      }
      return true;
    }
    seeds.push_back(std::stoull(word));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Draws the board of one seed with today's and yesterday's stamps and lays it out without giving
// it to kBoardUser. What could not be laid out is printed as a note, and the exit status is still
// 0.
int Generate(int argc, char** argv) {
  if (argc != 4) return Usage();
  uint64_t seed;
  try {
    seed = std::stoull(argv[2]);
  } catch (const std::exception&) {
    return Usage();
  }
  const Board board = DrawBoard(seed, DateStamp(0), DateStamp(1));
  // Lives until the function returns, and its destructor then unmounts whatever LayOutBoard added.
  BoardMounts mounts;
  const std::string note = LayOutBoard(board, argv[3], false, mounts);
  std::cout << Describe(board) << "\n";
  if (!note.empty()) std::cout << note << "\n";
  if (board.state == "full-disk" || board.state == "fat") {
    std::cout << "(the mount is taken down again: the board keeps only the "
                 "files beneath it)\n";
  }
  return 0;
}

// Bad numbers lead to the usage text and status 64; an error from the layout is printed and gives
// 1. Without the CALLERS argument, request.callers keeps its default.
int Shape(int argc, char** argv) {
  if (argc != 5 && argc != 6) return Usage();
  ShapeRequest request;
  request.shape = argv[2];
  request.directory = argv[4];
  request.today = DateStamp(0);
  request.yesterday = DateStamp(1);
  try {
    request.lines = std::stoll(argv[3]);
    if (argc == 6) request.callers = std::stoi(argv[5]);
  } catch (const std::exception&) {
    return Usage();
  }
  if (request.lines < 0 || request.callers < 1) return Usage();
  const std::string error = LayOutShapedBoard(request);
  if (error.empty()) return 0;
  std::cerr << "logtally-boards: " << error << "\n";
  return 1;
}

// Sums for one job, later added up over all jobs. `skipped` counts the boards by the note they
// came with.
struct Counts {
  int boards = 0, failed = 0, known = 0;
  std::map<std::string, int> skipped;
};

// Adds one outcome to `counts` and returns its text, which is empty when nothing failed.
std::string Report(const SeedOutcome& outcome, const CheckSettings& settings,
                   const std::string& rerun, Counts& counts) {
  std::ostringstream out;
  ++counts.boards;
  if (!outcome.note.empty()) ++counts.skipped[outcome.note];
  bool failed = false, known = false;
  for (const Failure& failure : outcome.failures) {
    (failure.known ? known : failed) = true;
  }
  // A board counts once however many failures it has, and a new failure outweighs a known one: a
  // board with one of each raises `failed` only.
  if (failed) ++counts.failed;
  if (known && !failed) ++counts.known;
  for (const Failure& failure : outcome.failures) {
    out << (failure.known ? "known break" : "FAILED") << ": seed "
        << outcome.seed << " on " << settings.target.name << ": "
        << failure.property << ": " << failure.detail << "\n";
  }
  if (!outcome.failures.empty()) {
    out << "  " << outcome.description << "\n";
    if (!outcome.note.empty()) out << "  " << outcome.note << "\n";
    out << "  rerun: " << rerun << " " << outcome.seed << "\n";
  }
  return out.str();
}

// Reads the options, shares the seeds among the jobs, and adds up what each job leaves in the
// scratch directory. Returns 0 only when no board failed with an unknown break and every seed was
// counted.
int Check(int argc, char** argv) {
  CheckSettings settings;
  std::string rerun = "logtally-boards check ...";
  bool strict = false;
  int jobs = 1;
  std::vector<uint64_t> seeds;
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    // An option that lacks its value matches no branch with `more`, ends up in Seeds and is
    // refused there, which shows the usage.
    const bool more = i + 1 < argc;
    if (word == "--target" && more) {
      settings.target.name = argv[++i];
    } else if (word == "--program" && more) {
      settings.target.command = argv[++i];
    } else if (word == "--windows") {
      settings.target.windows = true;
    } else if (word == "--reference" && more) {
      settings.reference = argv[++i];
    } else if (word == "--known-breaks" && more) {
      std::ifstream file(argv[++i]);
      settings.knownBreaks =
          ReadKnownBreaks(std::string(std::istreambuf_iterator<char>(file),
                                      std::istreambuf_iterator<char>()));
    } else if (word == "--strict") {
      strict = true;
    } else if (word == "--rerun" && more) {
      rerun = argv[++i];
    } else if (word == "-j" && more) {
      jobs = std::max(1, std::atoi(argv[++i]));
    } else if (!Seeds(word, seeds)) {
      return Usage();
    }
  }
  if (settings.target.name.empty() || settings.target.command.empty() ||
      seeds.empty()) {
    return Usage();
  }
  // Done after all words are read, so --strict works before or after --known-breaks.
  if (strict) settings.knownBreaks.clear();
  std::string scratch =
      (std::filesystem::temp_directory_path() / "logtally-boards-XXXXXX")
          .string();
  // mkdtemp writes the name it chose over the X's in `scratch`, so settings.scratch can be set
  // only afterwards.
  if (mkdtemp(scratch.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  settings.scratch = scratch;

  const auto started = std::chrono::steady_clock::now();
  // Each job checks every JOBS-th seed and leaves its counts in a file.
  std::vector<pid_t> workers;
  for (int job = 0; job < jobs; ++job) {
    // A single job runs in this process, as if it were the child; with more, the parent only
    // collects process ids here.
    const pid_t pid = jobs == 1 ? 0 : fork();
    if (pid != 0) {
      workers.push_back(pid);
      continue;
    }
    Counts counts;
    // With 3 jobs and 7 seeds, job 0 takes the indexes 0, 3 and 6, job 1 takes 1 and 4, and job 2
    // takes 2 and 5.
    for (size_t i = static_cast<size_t>(job); i < seeds.size();
         i += static_cast<size_t>(jobs)) {
      const std::string text =
          Report(CheckSeed(seeds[i], settings), settings, rerun, counts);
      // The flush is needed because _exit below does not write out buffered output.
      std::cout << text << std::flush;
    }
    {
      // Forked jobs share no memory with the parent, so the counts travel by file. The inner block
      // closes the file before _exit, which runs no destructors.
      std::ofstream file(scratch + "/counts-" + std::to_string(job));
      file << counts.boards << " " << counts.failed << " " << counts.known
           << "\n";
      for (const auto& [note, times] : counts.skipped) {
        file << times << " " << note << "\n";
      }
    }
    // A child must stop here, or it would go on to fork the remaining jobs itself. A single job
    // falls through to the totals.
    if (jobs > 1) _exit(0);
  }
  for (pid_t pid : workers) waitpid(pid, nullptr, 0);

  Counts total;
  for (int job = 0; job < jobs; ++job) {
    // A file that is not there leaves the three numbers at 0, so the boards of a job that died are
    // absent from the total and the final comparison gives status 1.
    std::ifstream file(scratch + "/counts-" + std::to_string(job));
    int boards = 0, failed = 0, known = 0;
    file >> boards >> failed >> known;
    total.boards += boards;
    total.failed += failed;
    total.known += known;
    for (int times; file >> times;) {
      std::string note;
      // Skips the blank after the number and takes the rest of the line, since a note may hold
      // blanks itself.
      std::getline(file >> std::ws, note);
      total.skipped[note] += times;
    }
  }
  // Only now, since the count files read above lie in this directory.
  std::filesystem::remove_all(scratch);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
          .count();
  for (const auto& [note, times] : total.skipped) {
    std::printf("%d boards: %s\n", times, note.c_str());
  }
  std::printf("%s: %d boards in %.1f s: %d failed, %d only with known breaks\n",
              settings.target.name.c_str(), total.boards, seconds, total.failed,
              total.known);
  return total.failed == 0 && total.boards == static_cast<int>(seeds.size())
             ? 0
             : 1;
}

}  // namespace
}  // namespace logtally::boardgen

// Each command gets the whole argument list, so its own arguments start at argv[2].
int main(int argc, char** argv) {
  using namespace logtally::boardgen;
  if (argc >= 2 && std::string(argv[1]) == "generate")
    return Generate(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "shape") return Shape(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "check") return Check(argc, argv);
  return Usage();
}
