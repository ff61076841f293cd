/*
 * Records how putting files in place went: a short list of troubles, taken in the order noted,
 * beside flags and one line of text that stay readable until ResetCommitOutcome clears everything.
 */
#include "platform/commit_outcome.h"

#include <signal.h>

#include <cstring>

#include "base/run_record.h"

namespace logtally::platform {

namespace {

constexpr int kKeptTroubles = 4;
constexpr size_t kKeptName = 256;

struct Trouble {
  CommitTrouble kind;
  char target[kKeptName];
  char other[kKeptName];
};

struct CommitOutcomeRecord {
  Trouble troubles[kKeptTroubles];
  int noted = 0;
  int told = 0;
  bool earlierLost = false;
  // volatile sig_atomic_t can be accessed whole even in a signal handler, which a plain bool does
  // not promise.
  volatile sig_atomic_t replaced = 0;
  char afterReplacing[160] = {};
};
RunRecord<CommitOutcomeRecord> outcome;

void CopyCut(const char* from, char* to, size_t capacity) {
  if (capacity == 0) return;
  const size_t length = strnlen(from, capacity - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

}  // namespace

void NoteCommitTrouble(CommitTrouble kind, const char* target,
                       const char* other) {
  // Set before the check for a full list, so a fifth trouble can still mark the loss though its
  // names are dropped.
  if (kind != CommitTrouble::kNameChanged) outcome->earlierLost = true;
  if (outcome->noted == kKeptTroubles) return;
  outcome->troubles[outcome->noted].kind = kind;
  CopyCut(target, outcome->troubles[outcome->noted].target, kKeptName);
  CopyCut(other, outcome->troubles[outcome->noted].other, kKeptName);
  ++outcome->noted;
}

bool TakeCommitTrouble(CommitTrouble* kind, char* target, size_t capacity,
                       char* other, size_t otherCapacity) {
  // Told troubles keep their slots, so at most 4 are kept between two resets.
  if (outcome->told == outcome->noted) return false;
  *kind = outcome->troubles[outcome->told].kind;
  CopyCut(outcome->troubles[outcome->told].target, target, capacity);
  CopyCut(outcome->troubles[outcome->told].other, other, otherCapacity);
  ++outcome->told;
  return true;
}

bool EarlierFilesLost() { return outcome->earlierLost; }

void NoteFilesReplaced() { outcome->replaced = 1; }
bool FilesReplaced() { return outcome->replaced != 0; }

void NoteReplacedButTrouble(const char* line) {
  // The first line stays, cut to 159 bytes; an empty text means none was noted yet.
  if (outcome->afterReplacing[0] == '\0') {
    CopyCut(line, outcome->afterReplacing, sizeof outcome->afterReplacing);
  }
}

const char* ReplacedButTrouble() { return outcome->afterReplacing; }

void ResetCommitOutcome() { *outcome = CommitOutcomeRecord{}; }

}  // namespace logtally::platform
