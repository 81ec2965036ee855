#include "libkxspherepatch3/angles.h"

#include <algorithm>
#include <cmath>

#include "libkxspherepatch3/fatalError.h"

namespace spherepatch {
namespace {

Arc ordered(double end, double otherEnd) {
    return {std::min(end, otherEnd), std::max(end, otherEnd)};
}

/// Whether two neighbouring arcs reach so far round that they overlap at both of their ends.
bool meetTwice(Arc a, Arc b) {
    const double span = std::max(a.hi, b.hi) - std::min(a.lo, b.lo);
    return span > fullTurn && span > a.length() && span > b.length();
}

Arc common(Arc a, Arc b) {
    return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}

/// A single point counts when it lies inside `a`, which it then divides in two.
bool overlap(Arc a, Arc b) {
    if (b.lo == b.hi) return a.lo < b.lo && b.lo < a.hi;
    return common(a, b).length() > 0;
}

}  // namespace

Arc Arc::nextTo(double longitude) const {
    check(isLongitude(lo) && isLongitude(hi) && isLongitude(longitude),
          "longitudes can be shifted by 360");
    const double distance = longitude - centre();
    if (std::abs(distance) <= halfTurn) return *this;
    const double turns = std::ceil((std::abs(distance) - halfTurn) / fullTurn);
    const double shift = std::copysign(turns * fullTurn, distance);
    return {lo + shift, hi + shift};
}

double FmodClosest(double x, double period, double ref) {
    const double half = period / 2;
    double rest = std::fmod(x - ref + half, period);
    if (rest < 0) rest += period;
    return ref + rest - half;
}

int intersectArcs(double a0, double a1, double b0, double b1, double* r0, double* r1, double* r2,
                  double* r3) {
    const auto give = [reversed = a1 < a0](Arc arc, double* first, double* second) {
        if (first) *first = reversed ? arc.hi : arc.lo;
        if (second) *second = reversed ? arc.lo : arc.hi;
    };
    const Arc a = ordered(a0, a1);
    const Arc b = ordered(b0, b1).nextTo(a.centre());
    if (!meetTwice(a, b)) {
        give(common(a, b), r0, r1);
        return overlap(a, b) ? 1 : 0;
    }

    // What is left of `a` without the gap between the ends of `b`.
    const Arc gap = ordered(std::max(b0, b1) - fullTurn, std::min(b0, b1)).nextTo(a.centre());
    check(!meetTwice(a, gap), "a_minus_b_returnval <= 1");
    if (!overlap(a, gap)) {
        give(a, r0, r1);
        return 1;
    }
    const Arc hole = common(a, gap);
    give({a.lo, hole.lo}, r0, r1);
    give({hole.hi, a.hi}, r2, r3);
    return 2;
}

}  // namespace spherepatch
