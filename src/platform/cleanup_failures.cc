/*
 * Keeps a fixed queue of failures in file-level state: new ones are stored at index `noted`, and
 * the oldest untold one is read at `told`, so they come out in the order they went in.
 */
#include "platform/cleanup_failures.h"

#include <cstring>

namespace logtally::platform {

namespace {

constexpr int kKeptFailures = 8;
constexpr size_t kKeptPath = 256;

struct CleanupFailure {
  uint16_t code;
  char path[kKeptPath];
};

CleanupFailure failures[kKeptFailures];
int noted = 0;
int told = 0;

void CopyCut(const char* from, char* to, size_t capacity) {
  const size_t length = strnlen(from, capacity - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

}  // namespace

void NoteCleanupFailure(uint16_t code, const char* path) {
  // Slots are reused only once all are told: with 8 noted and 7 told, a new failure is still
  // dropped.
  if (told == noted) told = noted = 0;
  if (noted == kKeptFailures) return;
  failures[noted].code = code;
  CopyCut(path, failures[noted].path, kKeptPath);
  ++noted;
}

bool TakeCleanupFailure(uint16_t* code, char* path, size_t capacity) {
  if (told == noted || capacity == 0) return false;
  *code = failures[told].code;
  CopyCut(failures[told].path, path, capacity);
  ++told;
  return true;
}

}  // namespace logtally::platform
