// The ranges of a level-of-detail node that has one level, as every bead gives it.
#pragma once

#include <cmath>

namespace flt {

constexpr int nearRange = 0;
constexpr int farRange = 1;

constexpr double distanceTolerance = 1e-7;

inline bool isSameDistance(double a, double b) {
    return std::abs(a - b) <= distanceTolerance;
}

}  // namespace flt
