// Flips, splits and deletions.
#include "wvtin/edits.h"

#include "wvtin/access.h"
#include "wvtin/edgeIndex.h"
#include "wvtin/topology.h"

namespace tin {
namespace {

bool turnsLeft(const TIN_Tin* tin, TIN_Id a, TIN_Id b, TIN_Id c) {
    const G2D_Pt p = vertexXY(tin, a), q = vertexXY(tin, b), r = vertexXY(tin, c);
    return G2D_IsCounterClockwise(&p, &q, &r);
}

bool NewVertIsInsideTri(const TIN_Tin* tin, const TIN_Tri& tri, TIN_Id vertId) {
    // Compared with twice the area that the vertex spans with each side. In the triangle (0,0),
    // (4,0), (0,4), the point (1,1) gives 4, 8 and 4 and passes; (2,2) lies on the long side,
    // gives 0 there and is refused. The negated comparison refuses a NaN as well.
    constexpr double leastAreaX2 = 0x1p-22;
    const G2D_Pt p = vertexXY(tin, vertId);
    for (int i = 0; i < 3; ++i) {
        const G2D_Pt from = vertexXY(tin, tri.vert[i]), to = vertexXY(tin, tri.vert[(i + 1) % 3]);
        if (!(G2D_AreaOfTriangleX2(&from, &to, &p) > leastAreaX2)) return false;
    }
    return true;
}

TIN_Id NextVertexOnTriAfter(const TIN_Tin* tin, TIN_Id triId, TIN_Id vertId) {
    const TIN_Tri* tri = TIN_GetTri(tin, triId);
    const int corner = cornerOf(tri->vert, vertId);
    return corner < 3 ? tri->vert[(corner + 1) % 3] : TIN_NIL_VERT;
}

// The edge must belong to the triangle: for another, cornerOf gives 3 and the answer would be
// edge[1].
TIN_Id nextEdgeOnTriAfter(const TIN_Tin* tin, TIN_Id triId, TIN_Id edgeId) {
    const TIN_Tri* tri = TIN_GetTri(tin, triId);
    return tri->edge[(cornerOf(tri->edge, edgeId) + 1) % 3];
}

}  // namespace

bool isFlippable(const TIN_Edge& edge) {
    return !(edge.flags & (TIN_EDGE_CONSTRAINED | TIN_EDGE_DELETED)) &&
           edge.tri[TIN_LEFT_TRI] != TIN_NIL_TRI && edge.tri[TIN_RIGHT_TRI] != TIN_NIL_TRI;
}

QuadEdge InitQuadEdge(const TIN_Tin* tin, TIN_Id edgeId) {
    const TIN_Edge* edge = TIN_GetEdge(tin, edgeId);
    QuadEdge quad;
    quad.edge = edgeId;
    quad.left = edge->tri[TIN_LEFT_TRI];
    quad.right = edge->tri[TIN_RIGHT_TRI];
    quad.a = edge->vert[0];
    quad.b = edge->vert[1];
    // The left triangle runs a, b, c, so c follows b. The right one passes the edge the other way,
    // from b to a, so d follows a. The outer edges follow the shared one in the same turn: bc, ca
    // on the left and ad, db on the right.
    quad.c = NextVertexOnTriAfter(tin, quad.left, quad.b);
    quad.d = NextVertexOnTriAfter(tin, quad.right, quad.a);
    quad.bc = nextEdgeOnTriAfter(tin, quad.left, edgeId);
    quad.ca = nextEdgeOnTriAfter(tin, quad.left, quad.bc);
    quad.ad = nextEdgeOnTriAfter(tin, quad.right, edgeId);
    quad.db = nextEdgeOnTriAfter(tin, quad.right, quad.ad);
    return quad;
}

bool RotateQuad(TIN_Tin* tin, const QuadEdge& quad) {
    const auto [edge, left, right, a, b, c, d, bc, ca, ad, db] = quad;
    // Both hold only if the four corners form a strictly convex outline. With a (0,0), b (4,0), c
    // (5,2), d (5,-1), the corner at b is dented, d, b, c turns right, and the flip is refused
    // before anything has changed.
    if (!turnsLeft(tin, a, d, c) || !turnsLeft(tin, d, b, c)) return false;
    // Each triangle takes over an outer edge of the other, so both must let go first.
    RemoveEdgeReferencesToTri(tin, left);
    RemoveEdgeReferencesToTri(tin, right);
    RedefineEdge(tin, edge, d, c);
    RedefineTriWithEdges(tin, left, {a, d, c}, {ad, edge, ca});
    RedefineTriWithEdges(tin, right, {d, b, c}, {db, bc, edge});
    return true;
}

}  // namespace tin

using namespace tin;

int TIN_RotateEdge(TIN_Tin* tin, TIN_Id edgeId) {
    WV_ASSERT(tin);
    return isFlippable(*TIN_GetEdge(tin, edgeId)) && RotateQuad(tin, InitQuadEdge(tin, edgeId));
}

int TIN_SplitTri(TIN_Tin* tin, TIN_Id triId, TIN_Id vertId) {
    WV_ASSERT(tin);
    // A copy, because RedefineTri overwrites the record while its old corners are still needed.
    const TIN_Tri tri = *TIN_GetTri(tin, triId);
    if (isDeleted(tri) || cornerOf(tri.vert, vertId) < 3) return 0;
    if (!NewVertIsInsideTri(tin, tri, vertId)) return 0;
    const auto [a, b, c] = tri.vert;
    // The old id shrinks to the part along ab, which gives up the sides bc and ca to the two new
    // triangles.
    RedefineTri(tin, triId, a, b, vertId);
    TIN_DefineTri(tin, b, c, vertId);
    TIN_DefineTri(tin, c, a, vertId);
    return 1;
}

TIN_Id TIN_SplitEdge(TIN_Tin* tin, TIN_Id edgeId, TIN_Id vertId) {
    WV_ASSERT(tin);
    // A copy, because the redefinitions below change the record, and its old ends, triangles and
    // flags are needed to the end. That the vertex lies on the edge is up to the caller; nothing
    // here measures it.
    const TIN_Edge edge = *TIN_GetEdge(tin, edgeId);
    WV_ASSERT_AS(!(edge.flags & TIN_EDGE_NOSPLIT), "edge->flags.nosplit == 0");
    WV_ASSERT(!isDeleted(edge));
    const auto [a, b] = edge.vert;
    const auto [left, right] = edge.tri;

    RedefineEdge(tin, edgeId, a, vertId);
    const TIN_Id newEdgeId = TIN_DefineEdge(tin, vertId, b);
    if (left != TIN_NIL_TRI) {
        // The triangle still holds its old corners, as only the edge has been redefined, so c can
        // be found from b. Then a, b, c becomes a, v, c and v, b, c, where v is the new vertex.
        const TIN_Id c = NextVertexOnTriAfter(tin, left, b);
        RedefineTri(tin, left, a, vertId, c);
        TIN_DefineTri(tin, vertId, b, c);
    }
    if (right != TIN_NIL_TRI) {
        const TIN_Id d = NextVertexOnTriAfter(tin, right, a);
        RedefineTri(tin, right, a, d, vertId);
        TIN_DefineTri(tin, vertId, d, b);
    }
    // Both halves get the flags of the whole, so a constrained edge stays constrained along its
    // length. The edges are fetched by id again, since new ones were defined in between.
    TIN_GetEdge(tin, edgeId)->flags = edge.flags;
    TIN_GetEdge(tin, newEdgeId)->flags = edge.flags;
    return newEdgeId;
}

void TIN_DeleteTri(TIN_Tin* tin, TIN_Id triId) {
    WV_ASSERT(tin);
    TIN_Tri* tri = TIN_GetTri(tin, triId);
    // Keeps an id from entering the list twice; compression subtracts the length of that list to
    // count the live triangles.
    if (isDeleted(*tri)) return;
    RemoveEdgeReferencesToTri(tin, triId);
    tri->flags |= TIN_TRI_DELETED;
    tin->deletedtris.append(triId);
    tin->flags &= ~TIN_TRI_INDEX_VALID;
}

void TIN_DeleteEdge(TIN_Tin* tin, TIN_Id edgeId) {
    WV_ASSERT(tin);
    TIN_Edge* edge = TIN_GetEdge(tin, edgeId);
    if (isDeleted(*edge)) return;
    // The triangles go first, as they cannot stand without this edge. Their other edges stay
    // alive, even those left with no triangle.
    for (const TIN_Id triId : edge->tri) {
        if (triId != TIN_NIL_TRI) TIN_DeleteTri(tin, triId);
    }
    // Comes before the flag, since the index finds the entry by the vertices of a live edge.
    removeFromEdgeIndex(tin, edgeId);
    edge->flags |= TIN_EDGE_DELETED;
    tin->deletededges.append(edgeId);
}

// The network's own list, not a copy; TIN_CompressTin sorts it and then empties it.
IntArray* TIN_DeletedEdges(TIN_Tin* tin) {
    WV_ASSERT(tin);
    return &tin->deletededges;
}

IntArray* TIN_DeletedTris(TIN_Tin* tin) {
    WV_ASSERT(tin);
    return &tin->deletedtris;
}
