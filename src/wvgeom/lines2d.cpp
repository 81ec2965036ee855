// Lines and segments in the plane.
#include <algorithm>
#include <cmath>

#include "wvgeom/geom2d.h"
#include "wvgeom/vectors.h"

namespace {

// Both are absolute, and apply to products that are not normalised.
constexpr double parallelTolerance = 1e-09;
constexpr double endTolerance = 1e-08;

// The ends of a span may come in either order, and spans that only touch overlap: 0 to 2 and 5 to
// 2 share the 2.
bool spansOverlap(double a1, double a2, double b1, double b2) {
    return std::min(b1, b2) <= std::max(a1, a2) && std::min(a1, a2) <= std::max(b1, b2);
}

/// Whether numerator / denominator lies from 0 to 1.
bool isWithinSegment(double numerator, double denominator) {
    // Comparing without dividing allows a denominator of either sign, or zero. For -1 / -4 the
    // range is -4 to 0, and -1 lies in it. With a zero denominator only a numerator within the
    // tolerance of zero passes.
    return numerator + endTolerance >= std::min(denominator, 0.0) &&
           numerator - endTolerance <= std::max(denominator, 0.0);
}

/// Where two lines cross, as a fraction of the way along each.
struct Crossing {
    // Solves p1 + s * a = p3 + t * (p4 - p3) by cross products, where s is alongFirst /
    // denominator and t is alongSecond / denominator. For (0,0)-(4,0) and (1,-1)-(1,1) they are 2
    // / 8 and 4 / 8, so the lines cross at (1,0). The division is left to the caller, since
    // parallel lines give a zero denominator.
    Crossing(const G2D_Pt& p1, const G2D_Pt& p2, const G2D_Pt& p3, const G2D_Pt& p4) {
        const G2D_Pt a = p2 - p1;
        const G2D_Pt b = p3 - p4;
        const G2D_Pt c = p1 - p3;
        alongFirst = G2D_CrossProduct(&c, &b);
        alongSecond = G2D_CrossProduct(&a, &c);
        denominator = G2D_CrossProduct(&b, &a);
    }

    double alongFirst;
    double alongSecond;
    double denominator;
};

struct Chord {
    G2D_Pt left;
    G2D_Pt right;
};

// At equal x the first point stays on the left. acrossY passes the lower y first, so a vertical
// line has its lower end there.
Chord chordBetween(const G2D_Pt& p, const G2D_Pt& q) {
    return q.x < p.x ? Chord{q, p} : Chord{p, q};
}

// Divides by direction.x, so the caller must first rule out a vertical line; acrossY needs the
// same of a horizontal one.
Chord acrossX(const G2D_Pt& point, const G2D_Pt& direction, double x1, double x2) {
    const auto at = [&](double x) {
        return G2D_Pt{x, point.y + (x - point.x) / direction.x * direction.y};
    };
    return chordBetween(at(std::min(x1, x2)), at(std::max(x1, x2)));
}

Chord acrossY(const G2D_Pt& point, const G2D_Pt& direction, double y1, double y2) {
    const auto at = [&](double y) {
        return G2D_Pt{point.x + (y - point.y) / direction.y * direction.x, y};
    };
    return chordBetween(at(std::min(y1, y2)), at(std::max(y1, y2)));
}

// Each pair of box sides cuts a chord from the line, and the part common to both runs from the
// left end further right to the right end further left. For the line y = x and corners (0,1) and
// (4,3), the chords (0,0)-(4,4) and (1,1)-(3,3) give (1,1)-(3,3). A sloping line that misses the
// box gives a left end beyond the right one.
Chord clip(const G2D_Pt& point, const G2D_Pt& unit, const G2D_Pt& corner1, const G2D_Pt& corner2) {
    if (std::abs(unit.x) <= parallelTolerance) return acrossY(point, unit, corner1.y, corner2.y);
    const Chord byX = acrossX(point, unit, corner1.x, corner2.x);
    if (std::abs(unit.y) <= parallelTolerance) return byX;
    const Chord byY = acrossY(point, unit, corner1.y, corner2.y);
    return {byY.left.x < byX.left.x ? byX.left : byY.left,
            byY.right.x < byX.right.x ? byY.right : byX.right};
}

}  // namespace

// Dividing by the length makes (a, b) a unit vector, so that evaluating the equation gives a
// signed distance: negative to the left of the way from p to q, positive to the right. The points
// must differ.
void G2D_InitLineEq(G2D_LineEq* line, const G2D_Pt* p, const G2D_Pt* q) {
    const G2D_Pt direction = *q - *p;
    const double length = G2D_Length(&direction);
    line->a = direction.y / length;
    line->b = -direction.x / length;
    line->c = -(p->y * line->b + line->a * p->x);
}

double G2D_EvalLineEq(const G2D_LineEq* line, const G2D_Pt* p) {
    return line->c + p->y * line->b + line->a * p->x;
}

int G2D_ClassifyLineVsPt(const G2D_LineEq* line, const G2D_Pt* p, double tolerance) {
    const double distance = G2D_EvalLineEq(line, p);
    if (distance < -tolerance) return -1;
    return tolerance < distance ? 1 : 0;
}

// Dividing by the squared length of (a, b) lets the equation have any scale: 3x + 4y - 10 = 0 is
// 100 / 25 = 4 from the origin, squared.
double G2D_DistanceToLineSq(const G2D_LineEq* line, const G2D_Pt* p) {
    const double value = G2D_EvalLineEq(line, p);
    return value * value / (line->a * line->a + line->b * line->b);
}

double G2D_DistanceToLine(const G2D_LineEq* line, const G2D_Pt* p) {
    return std::sqrt(G2D_DistanceToLineSq(line, p));
}

G2D_Pt* G2D_NearestPtOnLine(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r, G2D_Pt* out) {
    *out = wv::nearestOnLine(*p, *q, *r);
    return out;
}

G2D_Pt* G2D_NearestPtOnLineSegment(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r, G2D_Pt* out) {
    *out = wv::nearestOnSegment(*p, *q, *r);
    return out;
}

double G2D_DistanceToLineSegmentSq(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r) {
    const G2D_Pt nearest = wv::nearestOnSegment(*p, *q, *r);
    return G2D_DistanceSq(r, &nearest);
}

double G2D_DistanceToLineSegment(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r) {
    return std::sqrt(G2D_DistanceToLineSegmentSq(p, q, r));
}

int G2D_LineSegmentContainsPt(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r, double tolerance) {
    const double toP = G2D_Distance(r, p);
    const double toQ = G2D_Distance(r, q);
    if (toP < tolerance || toQ < tolerance) return 1;
    // The equation below describes an endless line, so a point further from one end than the
    // segment is long is ruled out first. With a positive tolerance this also keeps a segment of
    // no length from reaching the division by its length.
    if (G2D_Distance(p, q) < std::max(toP, toQ)) return 0;
    G2D_LineEq line;
    G2D_InitLineEq(&line, p, q);
    return std::abs(G2D_EvalLineEq(&line, r)) < tolerance;
}

int G2D_IntersectionOfLines(const G2D_Pt* p1, const G2D_Pt* p2, const G2D_Pt* p3, const G2D_Pt* p4,
                            G2D_Pt* out) {
    const Crossing crossing(*p1, *p2, *p3, *p4);
    if (std::abs(crossing.denominator) < parallelTolerance) return G2D_PARALLEL;
    *out = wv::interpolate(*p1, *p2, crossing.alongFirst / crossing.denominator);
    return G2D_INTERSECTING;
}

int G2D_IntersectionOfLineSegments(const G2D_Pt* p1, const G2D_Pt* p2, const G2D_Pt* p3,
                                   const G2D_Pt* p4, G2D_Pt* out) {
    // Besides being quick, this tells apart segments on one line, whose products are all zero:
    // (0,0)-(1,0) and (2,0)-(3,0) are disjoint here, while (0,0)-(2,0) and (1,0)-(3,0) go on to be
    // reported as parallel.
    if (!spansOverlap(p1->x, p2->x, p3->x, p4->x) || !spansOverlap(p1->y, p2->y, p3->y, p4->y)) {
        return G2D_DISJOINT;
    }
    const Crossing crossing(*p1, *p2, *p3, *p4);
    if (!isWithinSegment(crossing.alongFirst, crossing.denominator) ||
        !isWithinSegment(crossing.alongSecond, crossing.denominator)) {
        return G2D_DISJOINT;
    }
    return G2D_IntersectionOfLines(p1, p2, p3, p4, out);
}

void G2D_ClipLine(const G2D_Pt* point, const G2D_Pt* direction, G2D_Pt* out1, G2D_Pt* out2,
                  const G2D_Pt* corner1, const G2D_Pt* corner2) {
    G2D_Pt unit = *direction;
    G2D_Normalize(&unit);
    // Both ends are worked out before either output is written, so an output may share storage
    // with an input.
    const Chord chord = clip(*point, unit, *corner1, *corner2);
    *out1 = chord.left;
    *out2 = chord.right;
}
