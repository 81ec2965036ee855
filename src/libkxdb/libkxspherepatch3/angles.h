// Angles in degrees: longitudes, which repeat every turn, and what varies linearly along them.
#pragma once

#include <numbers>

namespace spherepatch {

constexpr double fullTurn = 360;
constexpr double halfTurn = 180;
constexpr double poleLatitude = 90;

constexpr double toRadians(double degrees) {
    return degrees * std::numbers::pi / halfTurn;
}

constexpr double toDegrees(double radians) {
    return radians * halfTurn / std::numbers::pi;
}

constexpr bool isLatitude(double degrees) {
    return -poleLatitude <= degrees && degrees <= poleLatitude;
}

/// Whether this is a finite number to which a whole turn can be added without losing degrees.
constexpr bool isLongitude(double degrees) {
    constexpr double limit = 0x1p53;
    return -limit < degrees && degrees < limit;
}

/// How far `x` lies along the way from `from` to `to`; half way if those are the same.
constexpr double fractionAlong(double x, double from, double to) {
    return from == to ? 0.5 : (x - from) / (to - from);
}

/// The value at `x` of what runs linearly from `y0` at `x0` to `y1` at `x1`.
constexpr double interpolate(double x, double x0, double x1, double y0, double y1) {
    return y0 + (y1 - y0) * fractionAlong(x, x0, x1);
}

/// The longitudes from `lo` to `hi`.
struct Arc {
    double lo;
    double hi;

    double centre() const { return (lo + hi) / 2; }
    double length() const { return hi - lo; }

    /// This arc, moved by the fewest whole turns that bring its centre within half a turn of
    /// `longitude`. It is a fatal error if either fails `isLongitude`.
    Arc nextTo(double longitude) const;
};

/// The value congruent to `x` modulo `period` in [ref - period / 2, ref + period / 2).
double FmodClosest(double x, double period, double ref);

/// Intersects the arc from `a0` to `a1` with the arc from `b0` to `b1`, modulo a turn, and returns
/// the number of intervals: 0, 1 or 2. They are [r0, r1] and [r2, r3], in the longitudes and the
/// direction of the first arc. An end that is not wanted may be null.
int intersectArcs(double a0, double a1, double b0, double b1, double* r0, double* r1, double* r2,
                  double* r3);

}  // namespace spherepatch
