/*
 * Computes with points, planes and axis-aligned boxes in space, and passes points through a pair
 * of exchangeable transform functions. Boxes are handled one axis at a time by the range functions
 * of geom1d, so nil, inclusive bounds and in-place results mean here what they mean there. A
 * transformer carries a forward function, an inverse one and a client pointer that is handed to
 * both.
 */
#include "wvgeom/geom3d.h"

#include <algorithm>
#include <cmath>

#include "wvgeom/vectors.h"

WV_DEFINE_ARRAY(G3D_PtArray)
WV_DEFINE_INDEX_ARRAY(G3D_PtIxArray)

namespace {

// Pointers to members let one loop apply the same range function to each axis.
constexpr G1D_Range G3D_Mbr::*axes[] = {&G3D_Mbr::xrange, &G3D_Mbr::yrange, &G3D_Mbr::zrange};

using CombineRanges = void (*)(G1D_Range* result, const G1D_Range* a, const G1D_Range* b);

// The result may be one of the inputs, since each axis reads only its own ranges and writes them
// last.
void combineBoxes(G3D_Mbr* result, const G3D_Mbr* a, const G3D_Mbr* b, CombineRanges combine) {
    WV_ASSERT(result);
    WV_ASSERT(a);
    WV_ASSERT(b);
    for (const auto axis : axes) combine(&(result->*axis), &(a->*axis), &(b->*axis));
}

// Serves both directions of the identity transformer, and has no use for the client pointer.
void IdentityTransform(const G3D_Pt* from, G3D_Pt* to, void*) {
    *to = *from;
}

// Gives back the output pointer, so that a call can stand as an argument of another.
G3D_Pt* apply(G3D_TransformFunc transform, const G3D_Pt* from, G3D_Pt* to, void* client) {
    WV_ASSERT(from);
    WV_ASSERT(to);
    transform(from, to, client);
    return to;
}

}  // namespace

void G3D_AddPts(G3D_Pt* out, const G3D_Pt* p, const G3D_Pt* q) {
    *out = *p + *q;
}

void G3D_SubtractPts(G3D_Pt* out, const G3D_Pt* p, const G3D_Pt* q) {
    *out = *p - *q;
}

void G3D_ScalePt(G3D_Pt* p, double s) {
    *p = *p * s;
}

// The points are summed before the output is written, so it may be one of them. A count of 0 gives
// NaN, as zero is multiplied by infinity.
void G3D_AveragePts(G3D_Pt* out, const G3D_Pt* pts, int count) {
    G3D_Pt sum{};
    for (int i = 0; i < count; ++i) sum = sum + pts[i];
    *out = sum * (1.0 / count);
}

void G3D_LinterpPts(const G3D_Pt* p, const G3D_Pt* q, double t, G3D_Pt* out) {
    *out = wv::interpolate(*p, *q, t);
}

double G3D_DotProduct(const G3D_Pt* p, const G3D_Pt* q) {
    return wv::dot(*p, *q);
}

double G3D_LengthSq(const G3D_Pt* p) {
    return wv::dot(*p, *p);
}

double G3D_DistanceSq(const G3D_Pt* p, const G3D_Pt* q) {
    return wv::dot(*p - *q, *p - *q);
}

double G3D_Distance(const G3D_Pt* p, const G3D_Pt* q) {
    return std::sqrt(G3D_DistanceSq(p, q));
}

void G3D_Normalize(G3D_Pt* p) {
    const double length = std::sqrt(G3D_LengthSq(p));
    // A zero vector stays as it is, for there is no direction to scale.
    if (length > 0.0) G3D_ScalePt(p, 1.0 / length);
}

G3D_Pt* G3D_InterpNormal(const G3D_Pt* p, const G3D_Pt* q, double t, G3D_Pt* out) {
    // Rounding takes the product of two equal unit vectors past 1, where acos has no value.
    const double angle = std::acos(std::clamp(wv::dot(*p, *q), -1.0, 1.0));
    *out = wv::interpolate(*p, *q, std::cos(t * angle));
    // A blend of two unit vectors does not in general have length 1, so it is scaled back. If the
    // blend is the zero vector, it stays zero.
    G3D_Normalize(out);
    return out;
}

G3D_Pt* G3D_NearestPtOnLine(const G3D_Pt* p, const G3D_Pt* q, const G3D_Pt* r, G3D_Pt* out) {
    *out = wv::nearestOnLine(*p, *q, *r);
    return out;
}

G3D_Pt* G3D_NearestPtOnLineSegment(const G3D_Pt* p, const G3D_Pt* q, const G3D_Pt* r, G3D_Pt* out) {
    *out = wv::nearestOnSegment(*p, *q, *r);
    return out;
}

// The first three coefficients are the cross product of q - p and r - p, written out, so the
// normal points to the side from which p, q and r run counter-clockwise. Swapping two of the
// points turns it round. For (0, 0, 1), (1, 0, 1) and (0, 1, 1), before the division, a and b are
// 0, c is 1 and d is -1, which is the plane z = 1.
void G3D_InitPlane(G3D_Plane* plane, const G3D_Pt* p, const G3D_Pt* q, const G3D_Pt* r) {
    const double a = p->y * (q->z - r->z) + q->y * (r->z - p->z) + r->y * (p->z - q->z);
    const double b = p->z * (q->x - r->x) + q->z * (r->x - p->x) + r->z * (p->x - q->x);
    const double c = p->x * (q->y - r->y) + q->x * (r->y - p->y) + r->x * (p->y - q->y);
    const double d = -(p->x * (q->y * r->z - q->z * r->y) + q->x * (r->y * p->z - p->y * r->z) +
                       r->x * (q->z * p->y - p->z * q->y));
    // Dividing all four by the same number leaves the plane where it is. Points on one line make
    // all four 0, apart from rounding, and the plane then becomes all zeros instead of a division
    // by zero.
    const double length = std::sqrt(a * a + b * b + c * c + d * d);
    *plane = length > 0.0 ? G3D_Plane{a / length, b / length, c / length, d / length} : G3D_Plane{};
}

// Solves ax + by + cz + d = 0 for z, so a common factor in the coefficients cancels out. A
// vertical plane has c = 0 and no single z, hence the assertion.
double G3D_ZatPlaneXY(const G3D_Plane* plane, double x, double y) {
    WV_ASSERT_AS(plane->c != 0.0, "C != 0.0");
    return -(plane->b * y + plane->d + plane->a * x) / plane->c;
}

void G3D_NormalToPlane(G3D_Pt* out, const G3D_Plane* plane) {
    *out = {plane->a, plane->b, plane->c};
}

void G3D_ZPosNormalToPlane(G3D_Pt* out, const G3D_Plane* plane) {
    G3D_NormalToPlane(out, plane);
    // The normal of a vertical plane has z = 0 and keeps the direction it has.
    if (out->z < 0.0) G3D_ScalePt(out, -1.0);
}

// Positive on the side that (a, b, c) points to, negative on the other, and 0 on the plane.
double G3D_DistanceToPlane(const G3D_Plane* plane, const G3D_Pt* p) {
    return plane->a * p->x + plane->b * p->y + plane->c * p->z + plane->d;
}

void G3D_InitMbr(G3D_Mbr* mbr) {
    for (const auto axis : axes) G1D_InitRange(&(mbr->*axis));
}

void G3D_UnionMbrWithXYZ(G3D_Mbr* mbr, double x, double y, double z) {
    WV_ASSERT(mbr);
    G1D_UnionRangeWithValue(&mbr->xrange, x);
    G1D_UnionRangeWithValue(&mbr->yrange, y);
    G1D_UnionRangeWithValue(&mbr->zrange, z);
}

void G3D_UnionMbrWithPt(G3D_Mbr* mbr, const G3D_Pt* pt) {
    G3D_UnionMbrWithPts(mbr, pt, 1);
}

// A count of 0 leaves the box unchanged. A single point comes through here as an array of one.
void G3D_UnionMbrWithPts(G3D_Mbr* mbr, const G3D_Pt* pt, int count) {
    WV_ASSERT(mbr);
    WV_ASSERT(pt);
    for (int i = 0; i < count; ++i) G3D_UnionMbrWithXYZ(mbr, pt[i].x, pt[i].y, pt[i].z);
}

void G3D_UnionMbrWithMbr(G3D_Mbr* mbr, const G3D_Mbr* a) {
    // Checked here as well, so that a failure names the caller's parameter and not the result of
    // the inner call.
    WV_ASSERT(mbr);
    G3D_UnionOfMbrs(mbr, a, mbr);
}

void G3D_IntersectMbrWithMbr(G3D_Mbr* mbr, const G3D_Mbr* a) {
    WV_ASSERT(mbr);
    G3D_IntersectionOfMbrs(mbr, a, mbr);
}

void G3D_UnionOfMbrs(G3D_Mbr* result, const G3D_Mbr* a, const G3D_Mbr* b) {
    combineBoxes(result, a, b, G1D_UnionOfRanges);
}

// Boxes that are apart on any axis give a nil box, though the ranges of the other axes may still
// look valid.
void G3D_IntersectionOfMbrs(G3D_Mbr* result, const G3D_Mbr* a, const G3D_Mbr* b) {
    combineBoxes(result, a, b, G1D_IntersectionOfRanges);
}

int G3D_EqualMbrs(const G3D_Mbr* p, const G3D_Mbr* q) {
    WV_ASSERT(p);
    WV_ASSERT(q);
    return G1D_EqualRanges(&p->xrange, &q->xrange) && G1D_EqualRanges(&p->yrange, &q->yrange) &&
           G1D_EqualRanges(&p->zrange, &q->zrange);
}

// One nil axis is enough to leave the box empty.
int G3D_MbrIsNil(const G3D_Mbr* mbr) {
    WV_ASSERT(mbr);
    return G1D_RangeIsNil(&mbr->xrange) || G1D_RangeIsNil(&mbr->yrange) ||
           G1D_RangeIsNil(&mbr->zrange);
}

// Points on the faces count as inside, and a nil box contains nothing.
int G3D_MbrContainsXYZ(const G3D_Mbr* mbr, double x, double y, double z) {
    WV_ASSERT(mbr);
    return G1D_RangeContains(&mbr->xrange, x) && G1D_RangeContains(&mbr->yrange, y) &&
           G1D_RangeContains(&mbr->zrange, z);
}

int G3D_MbrContainsPt(const G3D_Mbr* mbr, const G3D_Pt* pt) {
    return G3D_MbrContainsXYZ(mbr, pt->x, pt->y, pt->z);
}

// The client pointer is null because the identity function never reads it.
void G3D_InitIdentityTransformer(G3D_Transformer* xformer) {
    WV_ASSERT(xformer);
    *xformer = {IdentityTransform, IdentityTransform, nullptr};
}

G3D_Pt* G3D_Transform(const G3D_Transformer* xformer, const G3D_Pt* from, G3D_Pt* to) {
    WV_ASSERT(xformer);
    // Only the direction in use is checked, so a transformer without an inverse still works
    // forwards.
    WV_ASSERT(xformer->fwd);
    return apply(xformer->fwd, from, to, xformer->client);
}

// Mirrors G3D_Transform with the same client pointer. That the two functions undo each other is up
// to whoever fills in the transformer; nothing here checks it.
G3D_Pt* G3D_InverseTransform(const G3D_Transformer* xformer, const G3D_Pt* from, G3D_Pt* to) {
    WV_ASSERT(xformer);
    WV_ASSERT(xformer->inv);
    return apply(xformer->inv, from, to, xformer->client);
}
