#include "run/run_outputs.h"

#include "base/bounded_string.h"
#include "base/exit_codes.h"
#include "callerlog/config.h"
#include "sharedfile/shared_replacing.h"
#include "textio/io_check.h"

namespace logtally {

namespace {

ExtraOutputs extraOutputs;

constexpr int kPlainLine = 6;
constexpr int kAnsiLine = 7;

// The exit code of a commit that lost the earlier bytes of some outputs:
// the bulletins' own codes first, as a board shows those.
int LostOutputsCode(bool plainLost, bool ansiLost, bool otherLost) {
  if (plainLost && ansiLost) return kExitBothBulletinsLost;
  if (plainLost) return kExitPlainBulletinLost;
  if (ansiLost) return kExitAnsiBulletinLost;
  return otherLost ? kExitWebOutputLost : 0;
}

}  // namespace

void ChooseExtraOutputs(const ExtraOutputs& extras) { extraOutputs = extras; }

int RunOutputs(OutputName (&outputs)[kMostOutputs]) {
  const ConfigRecord& config = Config();
  int count = 0;
  outputs[count++] = {BulletinKind::kPlain,
                      config.PlainBulletinFile.View(),
                      kPlainLine,
                      "PlainBulletinFile",
                      {},
                      "plain bulletin"};
  outputs[count++] = {BulletinKind::kAnsi,
                      config.AnsiBulletinFile.View(),
                      kAnsiLine,
                      "AnsiBulletinFile",
                      {},
                      "ANSI bulletin"};
  if (extraOutputs.html != nullptr) {
    outputs[count++] = {BulletinKind::kHtml, extraOutputs.html, 0, {}, "--html",
                        "HTML page"};
  }
  if (extraOutputs.json != nullptr) {
    outputs[count++] = {BulletinKind::kJson, extraOutputs.json, 0, {}, "--json",
                        "JSON list"};
  }
  return count;
}

void CreateOutputs() {
  OutputName outputs[kMostOutputs];
  const int count = RunOutputs(outputs);
  for (int i = 0; i < count; ++i) {
    AssignSharedReplacing(BulletinFile(outputs[i].kind), outputs[i].name);
  }
  // A bulletin written in place (its directory is not writable) is emptied
  // by its create, so the outputs of the options, new files as a rule, are
  // created first: when one cannot be, both bulletins are still whole.
  for (int i = 0; i < count; ++i) {
    TextFile& file = BulletinFile(outputs[(i + 2) % count].kind);
    CreateForWriting(file);
    CheckIo(file, "CREATE");
  }
}

void CloseOutputs() {
  OutputName outputs[kMostOutputs];
  const int count = RunOutputs(outputs);
  for (int i = 0; i < count; ++i) {
    TextFile& file = BulletinFile(outputs[i].kind);
    CloseFile(file);
    CheckIo(file, "CLOSE");
  }
}

// The failing output is not known, so the runtime error names them all.
void ReplaceOutputs() {
  CommitSharedReplacements();
  if (PendingIoError() == 0) return;
  OutputName outputs[kMostOutputs];
  const int count = RunOutputs(outputs);
  bool lost[kMostOutputs] = {};
  bool otherLost = false;
  for (int i = 0; i < count; ++i) {
    lost[i] = CommitLostEarlierOf(BoundNameOf(BulletinFile(outputs[i].kind)));
    if (i >= 2 && lost[i]) otherLost = true;
  }
  // Not every earlier output: the code says which one is not.
  const int lostCode = LostOutputsCode(lost[0], lost[1], otherLost);
  if (lostCode != 0) {
    TakePendingIoError();
    SetPendingIoError(static_cast<uint16_t>(lostCode));
  }
  BoundedString<255> names;
  for (int i = 0; i < count; ++i) {
    if (i > 0) names.Append(i + 1 == count ? " and " : ", ");
    names.Append(BoundNameOf(BulletinFile(outputs[i].kind)));
  }
  EndRunWithError(TakePendingIoError(), "RENAME", names.View());
}

}  // namespace logtally
