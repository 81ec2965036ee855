// Points, angles, areas and rectangles. Lines are in lines2d.cpp.
#include "wvgeom/geom2d.h"

#include <cmath>

#include "wvgeom/vectors.h"

WV_DEFINE_ARRAY(G2D_PtArray)
WV_DEFINE_ARRAY(G2D_MbrArray)
WV_DEFINE_INDEX_ARRAY(G2D_PtIxArray)

namespace {

// Each constant is exactly twice the one before, and all lie slightly above the true values. They
// are added to the results of atan, which limits the precision of every angle here.
constexpr double quarterTurn = 1.57079635;
constexpr double halfTurn = 3.1415927;
constexpr double fullTurn = 6.2831854;

// Positive when q lies counter-clockwise from p: (1, 0) and (0, 1) give 1. The signs of the area,
// orientation and circle tests all follow from this.
double cross(const G2D_Pt& p, const G2D_Pt& q) {
    return p.x * q.y - p.y * q.x;
}

/// The vertices of a polygon or a point string, by index.
struct Vertices {
    // Borrowed, and read as an array of G2D_Pt when there is no getter.
    const void* container;
    G2D_GetPtFunc getPt;

    // Gives a copy and calls the getter each time, so loops keep a vertex that they need again.
    // The index is not checked.
    G2D_Pt operator[](int index) const {
        if (!getPt) return static_cast<const G2D_Pt*>(container)[index];
        G2D_Pt pt{};
        getPt(container, index, &pt);
        return pt;
    }
};

}  // namespace

void G2D_AddPts(G2D_Pt* out, const G2D_Pt* p, const G2D_Pt* q) {
    *out = *p + *q;
}

void G2D_SubtractPts(G2D_Pt* out, const G2D_Pt* p, const G2D_Pt* q) {
    *out = *p - *q;
}

void G2D_MultiplyPts(G2D_Pt* out, const G2D_Pt* p, const G2D_Pt* q) {
    *out = {p->x * q->x, p->y * q->y};
}

void G2D_DividePts(G2D_Pt* out, const G2D_Pt* p, const G2D_Pt* q) {
    *out = {p->x / q->x, p->y / q->y};
}

void G2D_ScalePt(G2D_Pt* out, const G2D_Pt* p, double s) {
    *out = *p * s;
}

double G2D_DotProduct(const G2D_Pt* p, const G2D_Pt* q) {
    return wv::dot(*p, *q);
}

double G2D_CrossProduct(const G2D_Pt* p, const G2D_Pt* q) {
    return cross(*p, *q);
}

double G2D_LengthSq(const G2D_Pt* p) {
    return wv::dot(*p, *p);
}

double G2D_Length(const G2D_Pt* p) {
    return std::sqrt(G2D_LengthSq(p));
}

double G2D_DistanceSq(const G2D_Pt* p, const G2D_Pt* q) {
    return wv::dot(*p - *q, *p - *q);
}

double G2D_Distance(const G2D_Pt* p, const G2D_Pt* q) {
    return std::sqrt(G2D_DistanceSq(p, q));
}

void G2D_Negate(G2D_Pt* p) {
    *p = {-p->x, -p->y};
}

// The length is taken once, before either coordinate changes.
void G2D_Normalize(G2D_Pt* p) {
    const double length = G2D_Length(p);
    if (length != 0.0) *p = {p->x / length, p->y / length};
}

void G2D_LinearInterp(G2D_Pt* out, double t, const G2D_Pt* p, const G2D_Pt* q) {
    *out = wv::interpolate(*p, *q, t);
}

double G2D_ReverseInterp(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r) {
    const G2D_Pt whole = *q - *p;
    const G2D_Pt part = *r - *p;
    // Dividing along the longer axis avoids a difference that is zero or tiny. From (0, 0) to (10,
    // 2), the point (5, 1) gives 5 / 10 = 0.5. The other coordinate of r has no influence, so r
    // need not lie quite on the line.
    return std::abs(whole.x) > std::abs(whole.y) ? part.x / whole.x : part.y / whole.y;
}

double G2D_AngleFromOrigin(double x, double y) {
    // This value stands only when x is 0, where the quotient below could not be used. The zero
    // vector takes the negative branch and comes out as three quarters of a turn.
    double angle = 0.0 < y ? quarterTurn : -quarterTurn;
    if (x != 0.0) angle = std::atan(y / x);
    // atan covers only the right half plane, so directions on the left are moved by half a turn:
    // (-1, -1) has the quotient 1 and goes from about 0.785 to 3.927.
    if (x < 0.0) angle += halfTurn;
    if (angle < 0.0) angle += fullTurn;
    return angle >= fullTurn ? angle - fullTurn : angle;  // a tiny negative angle rounds up to it
}

double G2D_EdgeAngle(const G2D_Pt* p, const G2D_Pt* q) {
    return G2D_AngleFromOrigin(q->x - p->x, q->y - p->y);
}

double G2D_ClockwiseAngleBetweenPts(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r) {
    const double toP = G2D_EdgeAngle(q, p);
    const double toR = G2D_EdgeAngle(q, r);
    // Adding a full turn when the direction to r has the smaller angle keeps the result from going
    // negative: with toP 6 and toR 1 it is 1 + 6.2831854 - 6 = 1.2831854.
    return (toR < toP ? toR + fullTurn : toR) - toP;
}

// Zero when the three points are on one line, and negative when they run clockwise.
double G2D_AreaOfTriangleX2(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r) {
    return cross(*q - *p, *r - *p);
}

double G2D_AreaOfTriangle(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r) {
    return 0.5 * G2D_AreaOfTriangleX2(p, q, r);
}

// A fan of quadrilaterals about the first vertex, each from the cross product of its diagonals.
// With an odd count the last one is a triangle.
double G2D_AreaOfPolygonX2(const void* pts, int count, G2D_GetPtFunc getPt) {
    WV_ASSERT(pts);
    if (count < 3) return 0.0;
    const Vertices vertex{pts, getPt};
    const G2D_Pt first = vertex[0];
    // Covers the quadrilateral of the first vertex, i - 1, i and i + 1. For the unit square from
    // the origin, i = 2 gives the cross product of (1, 1) and (-1, 1), which is 2. Taking
    // differences from vertices keeps the products small when the polygon lies far from the
    // origin.
    const auto quadAt = [&](int i) {
        return cross(vertex[i] - first, vertex[(i + 1) % count] - vertex[i - 1]);
    };
    // The largest even index below count. With 5 vertices it is 4, and i + 1 wraps to the first
    // vertex, which leaves a triangle; with 6 it is also 4, and i + 1 is the last vertex.
    const int last = (count - 1) / 2 * 2;
    double area = quadAt(last);
    for (int i = 2; i < last; i += 2) area += quadAt(i);
    return area;
}

double G2D_AreaOfPolygon(const void* pts, int count, G2D_GetPtFunc getPt) {
    return 0.5 * G2D_AreaOfPolygonX2(pts, count, getPt);
}

// Points on one line count as not counter-clockwise.
int G2D_IsCounterClockwise(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r) {
    return G2D_AreaOfTriangleX2(p, q, r) > 0.0;
}

// The determinant is taken about d. About the origin, the squares of map coordinates would drown
// the answer in their rounding.
int G2D_CircleContainsPt(const G2D_Pt* a, const G2D_Pt* b, const G2D_Pt* c, const G2D_Pt* d) {
    const G2D_Pt u = *a - *d;
    const G2D_Pt v = *b - *d;
    const G2D_Pt w = *c - *d;
    const double determinant =
        wv::dot(u, u) * cross(v, w) - wv::dot(v, v) * cross(u, w) + wv::dot(w, w) * cross(u, v);
    // The sign holds only for a, b and c in counter-clockwise order; clockwise order reverses it.
    // A point on the circle itself gives 0 and is not contained.
    return determinant > 0.0;
}

int G2D_PolygonContainsXY(const void* poly, int npol, G2D_GetPtFunc getPt, double x, double y) {
    WV_ASSERT(poly);
    WV_ASSERT_AS(npol > 0, "npol>0");
    const Vertices vertex{poly, getPt};
    // Flips at each edge crossed by a ray from the point towards larger x, so an odd number of
    // crossings means inside.
    bool inside = false;
    // Starting from the last vertex makes the closing edge the first one tested.
    G2D_Pt prev = vertex[npol - 1];
    for (int i = 0; i < npol; ++i) {
        const G2D_Pt cur = vertex[i];
        // Each edge owns its lower end but not its upper one, so a ray through a vertex is not
        // counted twice where the outline passes through. A horizontal edge never spans y, which
        // also keeps the division below from having a zero divisor.
        const bool spansY = (cur.y <= y && y < prev.y) || (prev.y <= y && y < cur.y);
        // The comparison is strict, which puts the left edge inside and the right one outside: in
        // the unit square at y = 0.5, x = 0 crosses only the right edge, and x = 1 crosses none.
        if (spansY && x < cur.x + (y - cur.y) * (prev.x - cur.x) / (prev.y - cur.y)) {
            inside = !inside;
        }
        prev = cur;
    }
    return inside;
}

int G2D_PolygonContainsPt(const void* poly, int npol, G2D_GetPtFunc getPt, const G2D_Pt* p) {
    WV_ASSERT(p);
    return G2D_PolygonContainsXY(poly, npol, getPt, p->x, p->y);
}

void G2D_InitMbr(G2D_Mbr* mbr) {
    G1D_InitRange(&mbr->xrange);
    G1D_InitRange(&mbr->yrange);
}

void G2D_UnionMbrWithXY(G2D_Mbr* mbr, double x, double y) {
    WV_ASSERT(mbr);
    G1D_UnionRangeWithValue(&mbr->xrange, x);
    G1D_UnionRangeWithValue(&mbr->yrange, y);
}

// Single points, arrays and point strings all end in G2D_UnionMbrWithXY, so its rule for extending
// a rectangle holds for each of them.
void G2D_UnionMbrWithPt(G2D_Mbr* mbr, const G2D_Pt* pt) {
    G2D_UnionMbrWithPts(mbr, pt, 1);
}

void G2D_UnionMbrWithPts(G2D_Mbr* mbr, const G2D_Pt* pt, int count) {
    WV_ASSERT(pt);
    G2D_UnionMbrWithPtString(mbr, pt, count, nullptr);
}

// With a count of 0 the rectangle stays as it was.
void G2D_UnionMbrWithPtString(G2D_Mbr* mbr, const void* p, int count, G2D_GetPtFunc getPt) {
    WV_ASSERT(mbr);
    WV_ASSERT(p);
    const Vertices vertex{p, getPt};
    for (int i = 0; i < count; ++i) {
        const G2D_Pt pt = vertex[i];
        G2D_UnionMbrWithXY(mbr, pt.x, pt.y);
    }
}

void G2D_UnionMbrWithMbr(G2D_Mbr* mbr, const G2D_Mbr* a) {
    WV_ASSERT(mbr);
    // The rectangle is input and result at once, which works because each range is computed in
    // full before it is written.
    G2D_UnionOfMbrs(mbr, a, mbr);
}

void G2D_IntersectMbrWithMbr(G2D_Mbr* mbr, const G2D_Mbr* a) {
    WV_ASSERT(mbr);
    G2D_IntersectionOfMbrs(mbr, a, mbr);
}

void G2D_UnionOfMbrs(G2D_Mbr* result, const G2D_Mbr* a, const G2D_Mbr* b) {
    WV_ASSERT(result);
    WV_ASSERT(a);
    WV_ASSERT(b);
    G1D_UnionOfRanges(&result->xrange, &a->xrange, &b->xrange);
    G1D_UnionOfRanges(&result->yrange, &a->yrange, &b->yrange);
}

// Rectangles that are apart on one axis give a nil range there, while the other range may still
// look valid. G2D_MbrIsNil tells that the whole is empty.
void G2D_IntersectionOfMbrs(G2D_Mbr* result, const G2D_Mbr* a, const G2D_Mbr* b) {
    WV_ASSERT(result);
    WV_ASSERT(a);
    WV_ASSERT(b);
    G1D_IntersectionOfRanges(&result->xrange, &a->xrange, &b->xrange);
    G1D_IntersectionOfRanges(&result->yrange, &a->yrange, &b->yrange);
}

// Compares bounds, so two nil rectangles with different bounds are not equal.
int G2D_EqualMbrs(const G2D_Mbr* p, const G2D_Mbr* q) {
    WV_ASSERT(p);
    WV_ASSERT(q);
    return G1D_EqualRanges(&p->xrange, &q->xrange) && G1D_EqualRanges(&p->yrange, &q->yrange);
}

int G2D_MbrIsNil(const G2D_Mbr* mbr) {
    return G1D_RangeIsNil(&mbr->xrange) || G1D_RangeIsNil(&mbr->yrange);
}

int G2D_MbrContainsXY(const G2D_Mbr* mbr, double x, double y) {
    WV_ASSERT(mbr);
    return G1D_RangeContains(&mbr->xrange, x) && G1D_RangeContains(&mbr->yrange, y);
}

int G2D_MbrContainsPt(const G2D_Mbr* mbr, const G2D_Pt* pt) {
    WV_ASSERT(pt);
    return G2D_MbrContainsXY(mbr, pt->x, pt->y);
}

// A rectangle fresh from G2D_InitMbr lies in every other one.
int G2D_MbrContainsMbr(const G2D_Mbr* container, const G2D_Mbr* test) {
    WV_ASSERT(container);
    WV_ASSERT(test);
    return G1D_RangeContainsRange(&container->xrange, &test->xrange) &&
           G1D_RangeContainsRange(&container->yrange, &test->yrange);
}
