// The promises checked on every generated board: one target's runs of the
// board beside the native Linux build's, the check beside the run, the
// outputs after the run (both bulletins, the HTML page and the JSON list)
// beside the exit code, and the plain bulletin beside the reference tally.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "boardgen/board.h"

namespace logtally::boardgen {

// The build whose promises are checked.
struct Target {
  std::string name;     // native, sanitize, aarch64, ..., win64, win32
  std::string command;  // the shell words that run its logtally
  bool windows = false;
};

// A failure that a known, not yet mended break gives: the platform
// ("linux", "windows" or "*"), the property and the state kind ("*" for
// any, "one-bulletin" for a board where one bulletin of the two exists,
// "link-to-other" for one whose bulletin links to the other's name).
struct KnownBreak {
  std::string platform;
  std::string property;
  std::string state;
};

// Lines "PLATFORM PROPERTY STATE", '#' to the end of a line a comment.
std::vector<KnownBreak> ReadKnownBreaks(const std::string& text);

struct CheckSettings {
  Target target;
  // The native Linux logtally the target is held against; "" when the
  // target is that build itself.
  std::string reference;
  std::string scratch;  // where the boards are laid out
  std::vector<KnownBreak> knownBreaks;
};

struct Failure {
  std::string property;
  std::string detail;
  bool known = false;
};

struct SeedOutcome {
  uint64_t seed = 0;
  std::string description;
  std::string note;  // a state that could not be laid out here
  std::vector<Failure> failures;
};

// Lays out the board of `seed` once for the target and once for the
// reference, runs `--check` and then the run on each, and checks every
// property.
SeedOutcome CheckSeed(uint64_t seed, const CheckSettings& settings);

// The property names, for the known-break list.
extern const std::vector<std::string> kProperties;

}  // namespace logtally::boardgen
