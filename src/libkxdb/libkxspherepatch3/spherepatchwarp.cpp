/*
 * Finds the exponential's base for a given slope by bisection, and evaluates the warp or its
 * inverse from the three stored fields.
 */
#include "libkxspherepatch3/spherepatchwarp.h"

#include <cmath>

#include "libkxspherepatch3/fatalError.h"

namespace spherepatch {
namespace {

using std::numbers::e;

/// Falls from 1 at e toward 0.
double slopeOfBase(double base) {
    return e * std::log(base) / base;
}

}  // namespace

void SpherePatchWarp::makeFromSlope(double newSlope) {
    if (newSlope > 1) {
        makeFromSlope(1 / newSlope);
        // Must come before the slope is inverted: `func` gives the height at which the line ends,
        // and there the inverse's line ends. For a slope of 2, about 0.373 becomes 0.187.
        threshold = func(threshold);
        slope = 1 / slope;
        return;
    }
    slope = newSlope <= 0 ? 1 : newSlope;
    base = _calcBaseFromSlope(slope);
    // Here the exponential equals e / base, which is also slope * threshold.
    threshold = 1 / std::log(base);
}

double SpherePatchWarp::func(double u) const {
    if (u < 0) return -func(-u);
    if (u <= threshold) return slope * u;
    return slope > 1 ? 1 + std::log(u) / std::log(base) : std::pow(base, u - 1);
}

double SpherePatchWarp::_calcBaseFromSlope(double slope) {
    warpCheck(0 < slope && slope <= 1, "INRANGE(0. <, slope, <= 1.)");
    double lo = e;
    double hi = 2 * e;
    while (slopeOfBase(hi) > slope) hi *= 2;
    for (;;) {
        const double mid = (lo + hi) / 2;
        // No double is left between the ends.
        if (!(lo < mid && mid < hi)) return mid;
        (slopeOfBase(mid) < slope ? hi : lo) = mid;
    }
}

}  // namespace spherepatch
