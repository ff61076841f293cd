// The tests the record scanner makes of each log line: is it a separator,
// and is it a line of today by the date test DatedLines and TodayStamp
// choose.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "callerlog/config.h"
#include "callerlog/run_state.h"

namespace logtally {

inline constexpr int kDateWidth = 8;
inline constexpr int kDateMarkColumn = 9;
inline constexpr int kSeparatorWidth = 10;

// The date test, decided from DatedLines and TodayStamp once for a log or
// a record rather than compared as text on every line. StampWord is
// TodayStamp when it has eight characters: compared as one word.
enum class DateTest { StampWord, TodayStamp, MarkColumn, None };
struct LineTests {
  DateTest date = DateTest::None;
  uint64_t stamp = 0;  // with StampWord, TodayStamp as a word
};

inline uint64_t FirstEightBytes(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

inline uint16_t TwoBytes(const char* bytes) {
  uint16_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

inline LineTests CurrentLineTests() {
  const ConfigRecord& config = Config();
  LineTests tests;
  if (config.DatedLines == "YES") tests.date = DateTest::TodayStamp;
  if (config.DatedLines == "NO") tests.date = DateTest::MarkColumn;
  std::string_view stamp = RunState().TodayStamp.View();
  if (tests.date == DateTest::TodayStamp && stamp.size() == kDateWidth) {
    tests.date = DateTest::StampWord;
    tests.stamp = FirstEightBytes(stamp.data());
  }
  return tests;
}

// The line tests look at the first ten characters of a line's text where
// the line cursor hands it out: its storage holds them whatever the line's
// length, so they are loaded first and the length is tested only when
// they match.

// Ten asterisks open the line.
inline bool IsSeparator(std::string_view text) {
  constexpr uint64_t kEightAsterisks = 0x2A2A2A2A2A2A2A2Aull;
  constexpr uint16_t kTwoAsterisks = 0x2A2A;
  const char* chars = text.data();
  return FirstEightBytes(chars) == kEightAsterisks &&
         TwoBytes(chars + 8) == kTwoAsterisks && text.size() >= kSeparatorWidth;
}

// The first 8 characters of the line (the whole line when it is shorter)
// equal TodayStamp.
inline bool BeginsWithStamp(std::string_view text) {
  return text.substr(0, kDateWidth) == RunState().TodayStamp.View();
}

// The first " (" of the line starts in column 9.
inline bool HasDateMark(std::string_view text) {
  size_t mark = text.substr(0, kDateMarkColumn + 1).find(" (");
  return mark + 1 == kDateMarkColumn;
}

inline bool IsLineOfToday(const LineTests& tests, std::string_view text) {
  switch (tests.date) {
    case DateTest::StampWord:
      return FirstEightBytes(text.data()) == tests.stamp &&
             text.size() >= kDateWidth;
    case DateTest::TodayStamp:
      return BeginsWithStamp(text);
    case DateTest::MarkColumn:
      return HasDateMark(text);
    case DateTest::None:
      break;
  }
  return true;
}

// The date test, fixed as StampWord outside the loops over the lines when
// `kStampWord` is set: the usual case has a copy of its own.
template <bool kStampWord>
[[gnu::always_inline]] inline bool IsLineOfTodayBy(const LineTests& tests,
                                                   std::string_view text) {
  if constexpr (kStampWord) {
    return FirstEightBytes(text.data()) == tests.stamp &&
           text.size() >= kDateWidth;
  } else {
    return IsLineOfToday(tests, text);
  }
}

}  // namespace logtally
