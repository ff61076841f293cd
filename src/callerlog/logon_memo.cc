#include "callerlog/logon_memo.h"

#include <cstdint>
#include <cstring>

#include "callerlog/caller_fields.h"
#include "callerlog/caller_table.h"
#include "callerlog/record_lines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace logtally {

namespace {

using LogLine = BoundedString<kLogLineWidth>;

// One remembered logon line: its text (the time in columns 11 to 15 left
// out of every comparison), the name and place it gave, and the slot its
// calls went to in the caller table of `generation`.
struct LogonMemoEntry {
  char text[kLogLineWidth] = {};
  uint8_t length = 0;  // 0: the entry is free
  BoundedString<kNameWidth> name;
  BoundedString<kNameWidth> place;
  int16_t slot = 0;  // a slot, kSkippedCaller, or 0 when not known
  uint32_t generation = 0;
};

// Lines go to a set by a hash; each set holds the two lines last met of
// those that go to it, so that two frequent lines rarely push each other
// out.
constexpr int kMemoSetBits = 7;
constexpr int kMemoSets = 1 << kMemoSetBits;
constexpr int kMemoWays = 2;  // way 0, then way 1

struct LogonMemoSet {
  LogonMemoEntry ways[kMemoWays];
  uint8_t older = 0;  // the way to take for the next line not held
};

struct LogonMemoRecord {
  LogonMemoSet sets[kMemoSets];
};
LogonMemoRecord memo;

// Bits 10 to 14: the time's columns 11 to 15, not compared.
constexpr uint64_t kTimeBits = uint64_t{0x1F} << 10;
// The line's name starts in column 18 (index 17) or after.
constexpr size_t kNameIndex = 17;

uint64_t WordAt(const char* chars) {
  uint64_t word;
  std::memcpy(&word, chars, sizeof word);
  return word;
}

// The set a line of `length` (15 or more) characters at `text` goes to: by
// the first characters of its name and its last eight.
LogonMemoSet& SetFor(const char* text, size_t length) {
  const size_t nameAt = length >= kNameIndex + 8 ? kNameIndex : length - 8;
  uint64_t hash = WordAt(text + length - 8) * 0x9E3779B97F4A7C15ull;
  hash = (hash ^ WordAt(text + nameAt) ^ length) * 0xC2B2AE3D27D4EB4Full;
  return memo.sets[hash >> (64 - kMemoSetBits)];
}

// Bit i is set when byte i of the sixteen at `a` and at `b` differ.
uint32_t DifferentBytes16(const char* a, const char* b) {
#if defined(__SSE2__)
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) &
         0xFFFFu;
#else
  uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    if (a[i] != b[i]) bits |= 1u << i;
  }
  return bits;
#endif
}

// The `length` characters at `a` and at `b` are the same but for the
// time's columns. Both hold kLogLineWidth characters of storage.
bool SameButTime(const char* a, const char* b, size_t length) {
  const uint64_t low =
      DifferentBytes16(a, b) | uint64_t{DifferentBytes16(a + 16, b + 16)} << 16;
  if (length <= 32) {
    return (low & ~kTimeBits & ((uint64_t{1} << length) - 1)) == 0;
  }
  uint64_t differ = low | uint64_t{DifferentBytes16(a + 32, b + 32)} << 32 |
                    uint64_t{DifferentBytes16(a + 48, b + 48)} << 48;
  if (length < 64) differ &= (uint64_t{1} << length) - 1;
  if ((differ & ~kTimeBits) != 0) return false;
  if (length <= 64) return true;
  const uint32_t last = DifferentBytes16(a + 64, b + 64);
  return (last & ((1u << (length - 64)) - 1)) == 0;
}

// The entry holds the `length` characters at `text` (but for the time).
bool Holds(const LogonMemoEntry& entry, const char* text, size_t length) {
  return entry.length == length && SameButTime(entry.text, text, length);
}

// Holds, for the second way, met less often.
[[gnu::noinline]] bool HoldsOutOfLine(const LogonMemoEntry& entry,
                                      const char* text, size_t length) {
  return Holds(entry, text, length);
}

// Works the name and place of the record out and remembers them in
// `entry` for its logon line, whose time columns are digits.
[[gnu::noinline]] void Learn(LogonMemoEntry& entry, const LogLine& line) {
  ExtractCallerName();
  ExtractCallerPlace();
  std::memcpy(entry.text, line.View().data(), kLogLineWidth);
  entry.length = static_cast<uint8_t>(line.Length());
  entry.name = CallerFields().CallerName;
  entry.place = CallerFields().CallerPlace;
  entry.slot = 0;
}

// TallyCaller, remembering in `entry` where the name went.
[[gnu::noinline]] void TallyAndRemember(LogonMemoEntry& entry) {
  entry.slot = static_cast<int16_t>(TallyCallerTellingSlot());
  entry.generation = CallerTableGeneration();
}

// The whole work for a logon line that cannot be remembered: its time
// columns are not all digits, so they may take part in the place.
[[gnu::noinline]] void TallyUnremembered() {
  ExtractCallerName();
  ExtractCallerPlace();
  TallyCaller();
}

}  // namespace

void TallyCallerRecord() {
  const LogLine& line = RecordScanner().RecordFirstLine;
  if (!ComputeCallMinutesTellingLogonDigits()) {
    TallyUnremembered();
    return;
  }
  const char* text = line.View().data();
  const size_t length = static_cast<size_t>(line.Length());
  LogonMemoSet& set = SetFor(text, length);
  int way = 0;
  if (!Holds(set.ways[0], text, length)) {
    way = HoldsOutOfLine(set.ways[1], text, length) ? 1 : -1;
  }
  if (way >= 0) {
    CallerFieldsRecord& fields = CallerFields();
    fields.CallerName = set.ways[way].name;
    fields.CallerPlace = set.ways[way].place;
  } else {
    way = set.older;
    Learn(set.ways[way], line);
  }
  set.older = static_cast<uint8_t>(1 - way);
  LogonMemoEntry& entry = set.ways[way];
  if (entry.generation == CallerTableGeneration()) {
    if (entry.slot == kSkippedCaller) return;
    if (entry.slot > 0 && TallyCallerInSlot(entry.slot)) return;
  }
  TallyAndRemember(entry);
}

void ResetLogonMemo() { memo = LogonMemoRecord{}; }

}  // namespace logtally
