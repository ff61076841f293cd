// The number of attempts for shared opens and reads, from RETRY_COUNT.
#pragma once

#include <cstdint>

namespace logtally {

// Attempts that SharedOpen and SharedRead make; below 1 allows none.
int16_t SharedRetries();
// Sets SharedRetries from RETRY_COUNT: 5 unless it holds another non-zero
// whole number, of which the low 16 bits are used.
void ReadRetryCount();

}  // namespace logtally
