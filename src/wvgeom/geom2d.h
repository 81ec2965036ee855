// Geometry in the plane. An output may be one of the inputs. Two points that give a line must
// differ.
#pragma once

#include "wvessential/indexArrayTemplate.h"
#include "wvgeom/geom1d.h"

/// A point or a vector.
struct G2D_Pt {
    double x;
    double y;
};

/// A bounding rectangle, nil when either range is.
struct G2D_Mbr {
    G1D_Range xrange;
    G1D_Range yrange;
};

/// The line ax + by + c = 0, where (a, b) has length 1.
struct G2D_LineEq {
    double a;
    double b;
    double c;
};

/// Fetches a vertex. A null getter takes the container for an array of G2D_Pt.
using G2D_GetPtFunc = void (*)(const void* container, int index, G2D_Pt* pt);

enum G2D_Intersection { G2D_DISJOINT = 0, G2D_INTERSECTING = 1, G2D_PARALLEL = 2 };

inline G2D_Pt operator+(const G2D_Pt& p, const G2D_Pt& q) {
    return {p.x + q.x, p.y + q.y};
}
inline G2D_Pt operator-(const G2D_Pt& p, const G2D_Pt& q) {
    return {p.x - q.x, p.y - q.y};
}
inline G2D_Pt operator*(const G2D_Pt& p, double s) {
    return {p.x * s, p.y * s};
}

namespace wv {

/// By x, then y.
struct PtIxCompare : ElementIsKey<G2D_Pt> {
    static int compare(const G2D_Pt& a, const G2D_Pt& b) {
        if (const int byX = compareCoordinates(a.x, b.x)) return byX;
        return compareCoordinates(a.y, b.y);
    }
};

}  // namespace wv

WV_DECLARE_ARRAY(G2D_PtArray, G2D_Pt);
WV_DECLARE_ARRAY(G2D_MbrArray, G2D_Mbr);
WV_DECLARE_INDEX_ARRAY(G2D_PtIxArray, G2D_PtArray, wv::PtIxCompare);

KX_API void G2D_AddPts(G2D_Pt* out, const G2D_Pt* p, const G2D_Pt* q);
KX_API void G2D_SubtractPts(G2D_Pt* out, const G2D_Pt* p, const G2D_Pt* q);
KX_API void G2D_MultiplyPts(G2D_Pt* out, const G2D_Pt* p, const G2D_Pt* q);
KX_API void G2D_DividePts(G2D_Pt* out, const G2D_Pt* p, const G2D_Pt* q);
KX_API void G2D_ScalePt(G2D_Pt* out, const G2D_Pt* p, double s);
KX_API double G2D_DotProduct(const G2D_Pt* p, const G2D_Pt* q);
KX_API double G2D_CrossProduct(const G2D_Pt* p, const G2D_Pt* q);
KX_API double G2D_LengthSq(const G2D_Pt* p);
KX_API double G2D_Length(const G2D_Pt* p);
KX_API double G2D_DistanceSq(const G2D_Pt* p, const G2D_Pt* q);
KX_API double G2D_Distance(const G2D_Pt* p, const G2D_Pt* q);
KX_API void G2D_Negate(G2D_Pt* p);
/// Leaves the zero vector as it is.
KX_API void G2D_Normalize(G2D_Pt* p);
KX_API void G2D_LinearInterp(G2D_Pt* out, double t, const G2D_Pt* p, const G2D_Pt* q);
/// The t at which G2D_LinearInterp gives r, judged on the axis along which p and q differ more.
KX_API double G2D_ReverseInterp(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r);

/// Angles are in radians, from 0 up to a full turn, and good to seven digits.
KX_API double G2D_AngleFromOrigin(double x, double y);
KX_API double G2D_EdgeAngle(const G2D_Pt* p, const G2D_Pt* q);
/// How far r must turn clockwise about q to lie in the direction of p.
KX_API double G2D_ClockwiseAngleBetweenPts(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r);

/// Areas are positive for vertices in counter-clockwise order; X2 is twice the area.
KX_API double G2D_AreaOfTriangleX2(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r);
KX_API double G2D_AreaOfTriangle(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r);
KX_API double G2D_AreaOfPolygonX2(const void* pts, int count, G2D_GetPtFunc getPt);
KX_API double G2D_AreaOfPolygon(const void* pts, int count, G2D_GetPtFunc getPt);
KX_API int G2D_IsCounterClockwise(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r);
/// Whether d is strictly inside the circle through a, b and c, which run counter-clockwise.
KX_API int G2D_CircleContainsPt(const G2D_Pt* a, const G2D_Pt* b, const G2D_Pt* c, const G2D_Pt* d);
/// By the even-odd rule. The left and lower edges are inside, the right and upper ones outside.
KX_API int G2D_PolygonContainsXY(const void* poly, int npol, G2D_GetPtFunc getPt, double x,
                                 double y);
KX_API int G2D_PolygonContainsPt(const void* poly, int npol, G2D_GetPtFunc getPt, const G2D_Pt* p);

/// Makes the rectangle nil.
KX_API void G2D_InitMbr(G2D_Mbr* mbr);
KX_API void G2D_UnionMbrWithXY(G2D_Mbr* mbr, double x, double y);
KX_API void G2D_UnionMbrWithPt(G2D_Mbr* mbr, const G2D_Pt* pt);
KX_API void G2D_UnionMbrWithPts(G2D_Mbr* mbr, const G2D_Pt* pt, int count);
KX_API void G2D_UnionMbrWithPtString(G2D_Mbr* mbr, const void* p, int count, G2D_GetPtFunc getPt);
KX_API void G2D_UnionMbrWithMbr(G2D_Mbr* mbr, const G2D_Mbr* a);
KX_API void G2D_IntersectMbrWithMbr(G2D_Mbr* mbr, const G2D_Mbr* a);
KX_API void G2D_UnionOfMbrs(G2D_Mbr* result, const G2D_Mbr* a, const G2D_Mbr* b);
KX_API void G2D_IntersectionOfMbrs(G2D_Mbr* result, const G2D_Mbr* a, const G2D_Mbr* b);
KX_API int G2D_EqualMbrs(const G2D_Mbr* p, const G2D_Mbr* q);
KX_API int G2D_MbrIsNil(const G2D_Mbr* mbr);
/// A rectangle contains its bounds.
KX_API int G2D_MbrContainsXY(const G2D_Mbr* mbr, double x, double y);
KX_API int G2D_MbrContainsPt(const G2D_Mbr* mbr, const G2D_Pt* pt);
KX_API int G2D_MbrContainsMbr(const G2D_Mbr* container, const G2D_Mbr* test);

KX_API void G2D_InitLineEq(G2D_LineEq* line, const G2D_Pt* p, const G2D_Pt* q);
/// The distance from the line, positive on the right as one goes from its first point to its
/// second.
KX_API double G2D_EvalLineEq(const G2D_LineEq* line, const G2D_Pt* p);
/// -1 on the left, 1 on the right, 0 within the tolerance.
KX_API int G2D_ClassifyLineVsPt(const G2D_LineEq* line, const G2D_Pt* p, double tolerance);
KX_API double G2D_DistanceToLineSq(const G2D_LineEq* line, const G2D_Pt* p);
KX_API double G2D_DistanceToLine(const G2D_LineEq* line, const G2D_Pt* p);

/// In these the line or segment runs from p to q, and r is the point. A segment may have no length.
KX_API G2D_Pt* G2D_NearestPtOnLine(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r, G2D_Pt* out);
KX_API G2D_Pt* G2D_NearestPtOnLineSegment(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r,
                                          G2D_Pt* out);
KX_API double G2D_DistanceToLineSegmentSq(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r);
KX_API double G2D_DistanceToLineSegment(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r);
KX_API int G2D_LineSegmentContainsPt(const G2D_Pt* p, const G2D_Pt* q, const G2D_Pt* r,
                                     double tolerance);

/// How p1-p2 meets p3-p4, as a G2D_Intersection. `out` is written only when they intersect.
KX_API int G2D_IntersectionOfLines(const G2D_Pt* p1, const G2D_Pt* p2, const G2D_Pt* p3,
                                   const G2D_Pt* p4, G2D_Pt* out);
KX_API int G2D_IntersectionOfLineSegments(const G2D_Pt* p1, const G2D_Pt* p2, const G2D_Pt* p3,
                                          const G2D_Pt* p4, G2D_Pt* out);

/// Where a line enters and leaves the rectangle between two corners, from left to right. A line
/// that misses it is not reported: the points then lie outside.
KX_API void G2D_ClipLine(const G2D_Pt* point, const G2D_Pt* direction, G2D_Pt* out1, G2D_Pt* out2,
                         const G2D_Pt* corner1, const G2D_Pt* corner2);
