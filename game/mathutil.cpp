/*
 * Forces numbers into a range the caller can use, by clamping, truncating or taking a remainder.
 */
#include "mathutil.h"

#include <cstdlib>
#include <limits>

int32_t SaturateToInt(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int16_t ScreenPixel(double value) {
    int32_t p = TruncToInt(value);
    // Truncation comes first, then the clamp: 40000.7 becomes 40000, then 32767.
    if (p < INT16_MIN) return INT16_MIN;
    if (p > INT16_MAX) return INT16_MAX;
    return static_cast<int16_t>(p);
}

int32_t RandMod(int32_t n) {
    if (n == 0) return 0;
    return std::rand() % n;
}
