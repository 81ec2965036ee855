// Geometry in space. An output may be one of the inputs.
#pragma once

#include "wvgeom/geom2d.h"

/// A point or a vector.
struct G3D_Pt {
    double x;
    double y;
    double z;

    G2D_Pt xy() const { return {x, y}; }
};

/// A bounding box, nil when any range is.
struct G3D_Mbr {
    G1D_Range xrange;
    G1D_Range yrange;
    G1D_Range zrange;
};

/// The plane ax + by + cz + d = 0. It is (a, b, c, d) that has length 1, so the normal is a unit
/// vector, and a distance is true to scale, only for a plane through the origin.
struct G3D_Plane {
    double a;
    double b;
    double c;
    double d;
};

using G3D_TransformFunc = void (*)(const G3D_Pt* from, G3D_Pt* to, void* client);

/// A mapping of points, and its inverse.
struct G3D_Transformer {
    G3D_TransformFunc fwd;
    G3D_TransformFunc inv;
    void* client;
};

inline G3D_Pt operator+(const G3D_Pt& p, const G3D_Pt& q) {
    return {p.x + q.x, p.y + q.y, p.z + q.z};
}
inline G3D_Pt operator-(const G3D_Pt& p, const G3D_Pt& q) {
    return {p.x - q.x, p.y - q.y, p.z - q.z};
}
inline G3D_Pt operator*(const G3D_Pt& p, double s) {
    return {p.x * s, p.y * s, p.z * s};
}

namespace wv {

/// By x, then y, then z.
struct ComparePts3D : ElementIsKey<G3D_Pt> {
    static int compare(const G3D_Pt& a, const G3D_Pt& b) {
        if (const int byXY = PtIxCompare::compare(a.xy(), b.xy())) return byXY;
        return compareCoordinates(a.z, b.z);
    }
};

}  // namespace wv

WV_DECLARE_ARRAY(G3D_PtArray, G3D_Pt);
WV_DECLARE_INDEX_ARRAY(G3D_PtIxArray, G3D_PtArray, wv::ComparePts3D);

KX_API void G3D_AddPts(G3D_Pt* out, const G3D_Pt* p, const G3D_Pt* q);
KX_API void G3D_SubtractPts(G3D_Pt* out, const G3D_Pt* p, const G3D_Pt* q);
KX_API void G3D_ScalePt(G3D_Pt* p, double s);
/// Needs at least one point.
KX_API void G3D_AveragePts(G3D_Pt* out, const G3D_Pt* pts, int count);
KX_API void G3D_LinterpPts(const G3D_Pt* p, const G3D_Pt* q, double t, G3D_Pt* out);
KX_API double G3D_DotProduct(const G3D_Pt* p, const G3D_Pt* q);
KX_API double G3D_LengthSq(const G3D_Pt* p);
KX_API double G3D_DistanceSq(const G3D_Pt* p, const G3D_Pt* q);
KX_API double G3D_Distance(const G3D_Pt* p, const G3D_Pt* q);
/// Leaves the zero vector as it is.
KX_API void G3D_Normalize(G3D_Pt* p);
/// A unit vector between the unit vectors q, at t = 0, and p, where t times their angle is a right
/// angle.
KX_API G3D_Pt* G3D_InterpNormal(const G3D_Pt* p, const G3D_Pt* q, double t, G3D_Pt* out);

/// The line or segment runs from p to q, and r is the point. A segment may have no length.
KX_API G3D_Pt* G3D_NearestPtOnLine(const G3D_Pt* p, const G3D_Pt* q, const G3D_Pt* r, G3D_Pt* out);
KX_API G3D_Pt* G3D_NearestPtOnLineSegment(const G3D_Pt* p, const G3D_Pt* q, const G3D_Pt* r,
                                          G3D_Pt* out);

/// The normal points to the side from which the points run counter-clockwise. Points on one line
/// give a normal of zeros.
KX_API void G3D_InitPlane(G3D_Plane* plane, const G3D_Pt* p, const G3D_Pt* q, const G3D_Pt* r);
/// The plane must not be vertical.
KX_API double G3D_ZatPlaneXY(const G3D_Plane* plane, double x, double y);
KX_API void G3D_NormalToPlane(G3D_Pt* out, const G3D_Plane* plane);
/// The normal, or its opposite if it points down.
KX_API void G3D_ZPosNormalToPlane(G3D_Pt* out, const G3D_Plane* plane);
KX_API double G3D_DistanceToPlane(const G3D_Plane* plane, const G3D_Pt* p);

/// Makes the box nil.
KX_API void G3D_InitMbr(G3D_Mbr* mbr);
KX_API void G3D_UnionMbrWithXYZ(G3D_Mbr* mbr, double x, double y, double z);
KX_API void G3D_UnionMbrWithPt(G3D_Mbr* mbr, const G3D_Pt* pt);
KX_API void G3D_UnionMbrWithPts(G3D_Mbr* mbr, const G3D_Pt* pt, int count);
KX_API void G3D_UnionMbrWithMbr(G3D_Mbr* mbr, const G3D_Mbr* a);
KX_API void G3D_IntersectMbrWithMbr(G3D_Mbr* mbr, const G3D_Mbr* a);
KX_API void G3D_UnionOfMbrs(G3D_Mbr* result, const G3D_Mbr* a, const G3D_Mbr* b);
KX_API void G3D_IntersectionOfMbrs(G3D_Mbr* result, const G3D_Mbr* a, const G3D_Mbr* b);
KX_API int G3D_EqualMbrs(const G3D_Mbr* p, const G3D_Mbr* q);
KX_API int G3D_MbrIsNil(const G3D_Mbr* mbr);
/// A box contains its bounds.
KX_API int G3D_MbrContainsXYZ(const G3D_Mbr* mbr, double x, double y, double z);
KX_API int G3D_MbrContainsPt(const G3D_Mbr* mbr, const G3D_Pt* pt);

KX_API void G3D_InitIdentityTransformer(G3D_Transformer* xformer);
/// Both give `to`.
KX_API G3D_Pt* G3D_Transform(const G3D_Transformer* xformer, const G3D_Pt* from, G3D_Pt* to);
KX_API G3D_Pt* G3D_InverseTransform(const G3D_Transformer* xformer, const G3D_Pt* from, G3D_Pt* to);
