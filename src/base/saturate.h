#pragma once

#include <cmath>
#include <concepts>
#include <limits>

/// Truncates toward zero like a cast, but is defined for every value, as a number from a file
/// needs: what is out of range gives the nearest integer that fits, and NaN gives 0.
template <std::integral Int = int>
Int saturate(double value) {
    using Limits = std::numeric_limits<Int>;
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(Limits::min())) return Limits::min();
    if (value >= static_cast<double>(Limits::max())) return Limits::max();
    return static_cast<Int>(value);
}
