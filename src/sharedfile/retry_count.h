// The number of attempts for shared opens and reads, from RETRY_COUNT.
#pragma once

#include <cstdint>
#include <string_view>

namespace logtally {

// Attempts that SharedOpen and SharedRead make; below 1 allows none.
int16_t SharedRetries();

// Sets SharedRetries from RETRY_COUNT: 5 unless it holds another non-zero
// whole number; numbers above 32767 count as 32767, below -32768 as -32768.
void ReadRetryCount();

// RETRY_COUNT as it was given (empty when unset).
std::string_view RetryCountText();

// Saturates a whole number of the RETRY_COUNT syntax to -32768..32767: blanks
// in front, then "+" or "-" and decimal digits, or "$" and hexadecimal
// digits, and nothing after. False for any other text.
bool ParseRetryCount(std::string_view text, int16_t& value);

// The console line that explains why no file can be opened or read when
// SharedRetries is below 1.
void ReportNoAttemptAllowed();

}  // namespace logtally
