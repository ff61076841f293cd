/*
 * Queues failed removals in a fixed array, one counter marking the next free slot and the other
 * the next failure to tell.
 */
#include "platform/cleanup_failures.h"

#include <cstring>

#include "base/run_record.h"

namespace logtally::platform {

namespace {

constexpr int kKeptFailures = 8;
constexpr size_t kKeptPath = 256;

struct CleanupFailure {
  uint16_t code;
  char path[kKeptPath];
};

// The failures noted, and how many of them were told.
struct CleanupFailuresRecord {
  CleanupFailure failures[kKeptFailures];
  int noted = 0;
  int told = 0;
};
RunRecord<CleanupFailuresRecord> cleanup;

void CopyCut(const char* from, char* to, size_t capacity) {
  // The zero needs the last byte; a capacity of 0 would wrap here, so callers pass at least 1.
  const size_t length = strnlen(from, capacity - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

}  // namespace

void NoteCleanupFailure(uint16_t code, const char* path) {
  // Once all are told the slots start over: after 8 noted and 8 told, the next goes to slot 0
  // instead of being dropped.
  if (cleanup->told == cleanup->noted) cleanup->told = cleanup->noted = 0;
  if (cleanup->noted == kKeptFailures) return;
  cleanup->failures[cleanup->noted].code = code;
  CopyCut(path, cleanup->failures[cleanup->noted].path, kKeptPath);
  ++cleanup->noted;
}

bool TakeCleanupFailure(uint16_t* code, char* path, size_t capacity) {
  if (cleanup->told == cleanup->noted || capacity == 0) return false;
  *code = cleanup->failures[cleanup->told].code;
  CopyCut(cleanup->failures[cleanup->told].path, path, capacity);
  ++cleanup->told;
  return true;
}

}  // namespace logtally::platform
