#pragma once
#include <cstdint>
#include <limits>

// Counters read from storage stop at the ends of int instead of wrapping: a stored count near the
// limit must not turn negative (or into a milestone already sent).
inline void SaturatingAdd(int& counter, int amount) {
    int64_t sum = int64_t(counter) + amount;
    if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) sum = std::numeric_limits<int>::min();
    counter = static_cast<int>(sum);
}
inline void SaturatingIncrement(int& counter) { SaturatingAdd(counter, 1); }
