// Number helpers shared by the game: the one float-to-integer conversion and the
// one modulus for divisors that come from data.
#pragma once

#include <cstdint>

// Truncation toward zero that is defined for every input: NaN gives 0, values beyond
// the int32 range stick at its limits. Identical to a plain cast for values in range.
int32_t TruncToInt(double value);
int32_t TruncToInt(float value);

int32_t SaturateToInt(int64_t value);  // clamps to the int32 range

// rand() % n, except that a divisor of 0 gives 0 instead of a crash.
int32_t RandMod(int32_t n);
