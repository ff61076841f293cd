/*
 * Keeps a one-line note of the last refusal, settles the exit code, and holds two small
 * conversions for ticks and environment values. ForgetRefusal empties the shared note, NoteRefusal
 * fills it and NotedRefusal reads it back. At exit the outcome of the commit is weighed before the
 * console's error.
 */
#include "platform/system_platform.h"

#include <cstdio>
#include <cstring>

#include "base/exit_codes.h"
#include "base/run_record.h"
#include "platform/commit_outcome.h"

namespace logtally::platform {

namespace {

// The refusal noted last.
struct RefusalRecord {
  char note[160];
  // The note has no terminating zero; this length alone bounds it.
  size_t noteLength = 0;
};
RunRecord<RefusalRecord> refusal;

}  // namespace

void NoteRefusal(std::string_view text) {
  refusal->noteLength = text.size() < sizeof refusal->note
                            ? text.size()
                            : sizeof refusal->note - 1;
  std::memcpy(refusal->note, text.data(), refusal->noteLength);
}

void ForgetRefusal() { refusal->noteLength = 0; }

// The view points into the record, so a later NoteRefusal changes the text under it.
std::string_view NotedRefusal() { return {refusal->note, refusal->noteLength}; }

namespace {

void Say(Platform& system, const char* line) {
  system.WriteDiagnostic(line, std::strlen(line));
  system.WriteDiagnostic("\n", 1);
}

}  // namespace

int ExitCodeAfterConsole(Platform& system, int code, uint16_t consoleError) {
  // Once the new files are in place, the code says so whatever followed.
  if (FilesReplaced() && code != kExitSuccess && code != kExitOutputFailed) {
    char line[120];
    std::snprintf(line, sizeof line,
                  "logtally: the run ended with code %d after both bulletins "
                  "were replaced",
                  code);
    Say(system, line);
    code = kExitOutputFailed;
  }
  if (FilesReplaced() && ReplacedButTrouble()[0] != '\0') {
    Say(system, ReplacedButTrouble());
    if (code == kExitSuccess) code = kExitOutputFailed;
  }
  // A code changed above is no longer success, so the console's loss adds no second message.
  if (consoleError == 0 || code != kExitSuccess) return code;
  char line[120];
  const int length = std::snprintf(
      line, sizeof line,
      "logtally: the console could not be written (DOS error %u); the run "
      "went on without it\n",
      unsigned(consoleError));
  if (length > 0) system.WriteDiagnostic(line, size_t(length));
  return kExitOutputFailed;
}

uint32_t TicksAtMillisOfDay(uint64_t millis) {
  constexpr uint64_t kMillisPerTick = 55;
  const uint64_t ticks = millis / kMillisPerTick;
  // In a leap second, 86,400,500 ms gives 1570918, which is held at 1570909.
  return ticks < kTicksPerDay ? uint32_t(ticks) : kTicksPerDay - 1;
}

void CopyEnvironmentValue(std::string_view value, char* out, size_t capacity) {
  if (capacity == 0) return;
  const size_t kept = value.size() < capacity ? value.size() : capacity - 1;
  // An empty view may carry a null pointer, which memcpy must not get even for zero bytes.
  if (kept > 0) std::memcpy(out, value.data(), kept);
  out[kept] = '\0';
}

}  // namespace logtally::platform
