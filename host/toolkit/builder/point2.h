// Points in the plane of a polygon.
#pragma once

#include <array>

namespace kx {

/// Doubles hold the products of float coordinates all but exactly, so `side` can be tested for 0.
using Point2 = std::array<double, 2>;

/// Positive when `point` lies left of the line from `from` to `to`, and 0 when it lies on it.
inline double side(const Point2& from, const Point2& to, const Point2& point) {
    return (to[0] - from[0]) * (point[1] - from[1]) - (to[1] - from[1]) * (point[0] - from[0]);
}

}  // namespace kx
