// Picking triangles and edges: all of them, or the triangles within a polygon.
#include "wvtin/access.h"

using namespace tin;

namespace {

G2D_Mbr rectangleAround(const TIN_Tin* tin, std::span<const TIN_Id> vertices) {
    G2D_Mbr mbr;
    G2D_InitMbr(&mbr);
    for (const TIN_Id vertId : vertices) {
        const G2D_Pt p = vertexXY(tin, vertId);
        G2D_UnionMbrWithPt(&mbr, &p);
    }
    return mbr;
}

void GetTriMbr(void* network, int triId, G2D_Mbr* mbr) {
    const auto* tin = static_cast<const TIN_Tin*>(network);
    const TIN_Tri& tri = tin->tris[triId];
    // A deleted triangle gets the rectangle that no point has been added to, not one around its
    // old corners.
    if (isDeleted(tri)) return G2D_InitMbr(mbr);
    *mbr = rectangleAround(tin, tri.vert);
}

// Only narrows the choice; the caller still tests each candidate against the polygon. Without an
// index, each id is listed, deleted ones too.
void listCandidates(const TIN_Tin* tin, std::span<const TIN_Id> hull, const G2D_SpatialIndex* index,
                    IntArray& candidates) {
    if (index) {
        const G2D_Mbr mbr = rectangleAround(tin, hull);
        G2D_SpxSelectWithinMbr(index, &mbr, &candidates);
        return;
    }
    for (TIN_Id triId = 0; triId < TIN_NumTris(tin); ++triId) candidates.append(triId);
}

template <class Elements>
void setFlagOfAll(Elements& elements, std::uint32_t flag, bool on) {
    for (auto& element : elements) {
        // Touches this one bit and leaves the other flags as they are. Deleted elements are
        // changed along with the live ones.
        element.flags = on ? element.flags | flag : element.flags & ~flag;
    }
}

}  // namespace

// Gives the middle of the triangle's bounding rectangle, not the mean of its corners. For (0,0),
// (6,0), (0,3) that is (3,1.5), where the mean would be (2,1).
G2D_Pt* TIN_GetTriCentroid(const TIN_Tin* tin, TIN_Id triid, G2D_Pt* centroid) {
    const auto [x, y] = rectangleAround(tin, TIN_GetTri(tin, triid)->vert);
    *centroid = {(x.min + x.max) * 0.5, (y.min + y.max) * 0.5};
    return centroid;
}

int TIN_FindTrisEnclosedByHull(const TIN_Tin* tin, const TIN_Id* hull, int count,
                               G2D_SpatialIndex* index, IntArray* result) {
    WV_ASSERT(tin);
    // Emptied before the count is looked at, so a hull without corners gives an empty result and
    // not an old one.
    IntArrayResize(result, 0);
    if (count <= 0) return 0;
    const std::span<const TIN_Id> corners(hull, count);
    G2D_PtArray polygon = G2D_PtArray::empty(tin->memmgr);
    for (const TIN_Id vertId : corners) polygon.append(vertexXY(tin, vertId));
    const G2D_Pt* points = polygon.contiguous().data();

    listCandidates(tin, corners, index, *result);
    // Filters the list in place: `kept` never overtakes the entry being read, so no candidate is
    // overwritten before its turn.
    std::uint32_t kept = 0;
    for (const TIN_Id triId : *result) {
        // An index still names the triangles that were deleted after it was made.
        if (isDeleted(tin->tris[triId])) continue;
        G2D_Pt centroid;
        TIN_GetTriCentroid(tin, triId, &centroid);
        // One point decides for the whole triangle, so a triangle that is kept may reach beyond
        // the polygon, and one that is dropped may overlap it.
        if (G2D_PolygonContainsPt(points, count, nullptr, &centroid)) (*result)[kept++] = triId;
    }
    result->resize(kept);
    polygon.purge();
    return static_cast<int>(kept);
}

G2D_SpatialIndex* TIN_SpatialIndexOfTris(TIN_Tin* tin) {
    WV_ASSERT(tin);
    // Covers the ids that exist at this moment; triangles defined later are not counted in. The
    // network itself is handed over as the pointer that GetTriMbr casts back.
    return G2D_NewSpatialIndex(tin->memmgr, tin, static_cast<int>(TIN_NumTris(tin)), GetTriMbr);
}

void TIN_SelectAllTris(TIN_Tin* tin, int select) {
    WV_ASSERT(tin);
    setFlagOfAll(tin->tris, TIN_TRI_SELECTED, select != 0);
}

void TIN_SelectAllEdges(TIN_Tin* tin, int select) {
    WV_ASSERT(tin);
    setFlagOfAll(tin->edges, TIN_EDGE_SELECTED, select != 0);
}
