#include "platform/commit_outcome.h"

#include <signal.h>

#include <cstring>

namespace logtally::platform {

namespace {

constexpr int kKeptTroubles = 4;
constexpr size_t kKeptName = 256;

struct Trouble {
  CommitTrouble kind;
  char target[kKeptName];
  char other[kKeptName];
};

Trouble troubles[kKeptTroubles];
int noted = 0;
int told = 0;
bool earlierLost = false;
volatile sig_atomic_t replaced = 0;
char afterReplacing[160] = {};

void CopyCut(const char* from, char* to, size_t capacity) {
  if (capacity == 0) return;
  const size_t length = strnlen(from, capacity - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

}  // namespace

void NoteCommitTrouble(CommitTrouble kind, const char* target,
                       const char* other) {
  if (kind != CommitTrouble::kNameChanged) earlierLost = true;
  if (noted == kKeptTroubles) return;
  troubles[noted].kind = kind;
  CopyCut(target, troubles[noted].target, kKeptName);
  CopyCut(other, troubles[noted].other, kKeptName);
  ++noted;
}

bool TakeCommitTrouble(CommitTrouble* kind, char* target, size_t capacity,
                       char* other, size_t otherCapacity) {
  if (told == noted) return false;
  *kind = troubles[told].kind;
  CopyCut(troubles[told].target, target, capacity);
  CopyCut(troubles[told].other, other, otherCapacity);
  ++told;
  return true;
}

bool EarlierFilesLost() { return earlierLost; }

void NoteFilesReplaced() { replaced = 1; }
bool FilesReplaced() { return replaced != 0; }

void NoteReplacedButTrouble(const char* line) {
  if (afterReplacing[0] == '\0') {
    CopyCut(line, afterReplacing, sizeof afterReplacing);
  }
}

const char* ReplacedButTrouble() { return afterReplacing; }

void ResetCommitOutcome() {
  noted = told = 0;
  earlierLost = false;
  replaced = 0;
  afterReplacing[0] = '\0';
}

}  // namespace logtally::platform
