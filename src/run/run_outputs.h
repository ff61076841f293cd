// The files a run writes: the plain and the ANSI bulletin that Logtally.CFG
// names, and the HTML page and the JSON list that the command line may
// name. All are written as replacements and put in place together, only
// after every one is complete: a run that fails leaves all as they were.
#pragma once

#include <string_view>

#include "bulletin/bulletin_files.h"

namespace logtally {

// The outputs the command line adds to the bulletins; null: not written.
struct ExtraOutputs {
  const char* html = nullptr;  // --html FILE
  const char* json = nullptr;  // --json FILE
};

// Chooses the extra outputs of the run that starts.
void ChooseExtraOutputs(const ExtraOutputs& extras);

// One file of the run and where it was named: a line of Logtally.CFG
// (`line` above 0, `field` its value's name) or an option.
struct OutputName {
  BulletinKind kind;
  std::string_view name;
  int line;
  std::string_view field;
  std::string_view option;
  std::string_view what;  // "plain bulletin", "HTML page", ...
};

inline constexpr int kMostOutputs = kBulletinKinds;

// Fills `outputs` with the run's files, the two bulletins first; returns
// how many.
int RunOutputs(OutputName (&outputs)[kMostOutputs]);

// Binds every output to its name and creates its replacement, each checked.
void CreateOutputs();
// Closes every output, each checked.
void CloseOutputs();
// Puts every new output in place, or none; a failure ends the run with the
// runtime error that names them all.
void ReplaceOutputs();

}  // namespace logtally
