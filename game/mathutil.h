// Number helpers shared by the game: the int64-to-int32 clamp, the drawing position
// in whole pixels and the one modulus for divisors that come from data. The
// float-to-integer conversion is the engine's TruncToInt, included from util.h.
#pragma once

#include "util.h"  // TruncToInt

#include <cstdint>

int32_t SaturateToInt(int64_t value);  // clamps to the int32 range

// A drawing position in whole pixels: truncated, then held inside the int16 range
// the blits take, so something far off screen never wraps round onto it.
int16_t ScreenPixel(double value);

// rand() % n, except that a divisor of 0 gives 0 instead of a crash.
int32_t RandMod(int32_t n);
