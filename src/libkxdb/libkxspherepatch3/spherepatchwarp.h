// The function that crowds the lines of the grid toward the eye.
#pragma once

#include <numbers>

namespace spherepatch {

/// An odd function from [-1, 1] onto itself: a line of gradient `slope` up to `threshold`, and from
/// there, without a kink, an exponential. A slope above 1 gives the inverse of the warp for its
/// reciprocal. It starts as the identity.
struct SpherePatchWarp {
    double slope = 1;
    double base = std::numbers::e;
    double threshold = 1;

    /// A slope that is not positive counts as 1.
    void makeFromSlope(double newSlope);

    double func(double u) const;

    /// The base of the exponential whose tangent through the origin has this slope, in (0, 1].
    static double _calcBaseFromSlope(double slope);
};

}  // namespace spherepatch
