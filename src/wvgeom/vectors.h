// What is the same in the plane and in space: products, interpolation and nearest points.
#pragma once

#include <algorithm>

#include "wvessential/wvassert.h"
#include "wvgeom/geom3d.h"

namespace wv {

inline double dot(const G2D_Pt& p, const G2D_Pt& q) {
    return p.x * q.x + p.y * q.y;
}

inline double dot(const G3D_Pt& p, const G3D_Pt& q) {
    return p.x * q.x + p.y * q.y + p.z * q.z;
}

template <class Pt>
Pt interpolate(const Pt& p, const Pt& q, double t) {
    return p + (q - p) * t;
}

/// Where the foot of r lies on the line that is at p for 0 and at q for 1.
template <class Pt>
double footOnLine(const Pt& p, const Pt& q, const Pt& r) {
    return dot(r - p, q - p) / dot(q - p, q - p);
}

template <class Pt>
Pt nearestOnLine(const Pt& p, const Pt& q, const Pt& r) {
    return interpolate(p, q, footOnLine(p, q, r));
}

template <class Pt>
Pt nearestOnSegment(const Pt& p, const Pt& q, const Pt& r) {
    // A file can hold a segment without length, or one too long to square. Both give NaN.
    const double foot = footOnLine(p, q, r);
    const double t = std::isnan(foot) ? 0.0 : std::clamp(foot, 0.0, 1.0);
    WV_ASSERT_AS(t >= 0.0, "t>=0.0");
    WV_ASSERT_AS(t <= 1.0, "t<=1.0");
    return interpolate(p, q, t);
}

}  // namespace wv
