/*
 * Creates, redefines and finds the edges and triangles of a network, and keeps the links between
 * them. A new triangle gets its vertices in counter-clockwise order, then its three edges, found
 * or created, and last a link from each edge back to it. An edge has room for one triangle on
 * either side, and a second claim to the same side raises an error. Writing a triangle drops the
 * strips and the triangle index, which TIN_FindTri rebuilds when next asked.
 */
#include "wvtin/topology.h"

#include <cstdio>
#include <cstring>

#include "wvessential/wvexception.h"
#include "wvtin/access.h"
#include "wvtin/edgeIndex.h"

namespace tin {
namespace {

/// An exception only points to its description, which must outlive the frames that it unwinds.
char error_string[96];

/// An edge or triangle without flags, and nil in every other word.
template <class Element>
Element blank() {
    Element element;
    // All bits set is the nil id, 0xffffffff.
    std::memset(&element, 0xff, sizeof element);
    element.flags = 0;
    return element;
}

// The smaller vertex comes first, so 7-3 and 3-7 are both stored as [3, 7]. This fixed direction
// is what gives an edge its left and right side.
void InitEdge(TIN_Edge* edge, TIN_Id v0, TIN_Id v1) {
    WV_ASSERT(v0 != v1);
    *edge = blank<TIN_Edge>();
    edge->vert[0] = std::min(v0, v1);
    edge->vert[1] = std::max(v0, v1);
}

// Swapping the last two vertices reverses the turn: (0,0), (0,1), (1,0) has doubled area -1 and
// becomes (0,0), (1,0), (0,1) with +1. The first vertex keeps its place.
void MakeVerticesCCW(const TIN_Tin* tin, Triple& vertid) {
    WV_ASSERT(vertid[0] != vertid[1]);
    WV_ASSERT(vertid[0] != vertid[2]);
    WV_ASSERT(vertid[1] != vertid[2]);
    const auto areaX2 = [&] {
        const G2D_Pt v[] = {vertexXY(tin, vertid[0]), vertexXY(tin, vertid[1]),
                            vertexXY(tin, vertid[2])};
        return G2D_AreaOfTriangleX2(&v[0], &v[1], &v[2]);
    };
    // Huge coordinates can make the area NaN. Such a triangle passes as it is, like a flat one.
    if (!(areaX2() < 0.0)) return;
    std::swap(vertid[1], vertid[2]);
    WV_ASSERT_AS(areaX2() >= 0.0,
                 "G2D_AreaOfTriangleX2(((const g2d_point*)v[0]), ((const g2d_point*)v[1]), "
                 "((const g2d_point*)v[2]))>=0.0");
}

// Each call overwrites `error_string`, so a description that is to be kept must be copied before
// the next error.
[[noreturn]] void raiseTopologyError(TIN_Id edgeId, int side, TIN_Id first, TIN_Id second) {
    std::snprintf(error_string, sizeof error_string,
                  side == TIN_LEFT_TRI
                      ? "tin topology error: edge %d has two left tris (%d & %d)\n"
                      : "tin topology error: edge %d has two right tris (%d & %d)\n",
                  static_cast<int>(edgeId), static_cast<int>(first), static_cast<int>(second));
    wv::raise(TIN_ERR_TOPOLOGY, error_string);
}

// Edge i must join vertices i and i + 1 of the triangle. For the triangle (2, 5, 9), edges [2, 5]
// and [5, 9] start at the matching vertex and have it on their left; the way from 9 to 2 runs
// against [2, 9], so that edge has it on its right. Defining the same triangle twice raises at the
// first edge. Links made before an error stay.
void BuildEdgeToTriLinks(TIN_Tin* tin, TIN_Id triid) {
    WV_ASSERT(tin);
    WV_ASSERT(triid != 0xffffffff);
    const TIN_Tri* tri = TIN_GetTri(tin, triid);
    for (int i = 0; i < 3; ++i) {
        TIN_Edge* edge = TIN_GetEdge(tin, tri->edge[i]);
        const int side = edge->vert[0] == tri->vert[i] ? TIN_LEFT_TRI : TIN_RIGHT_TRI;
        if (side == TIN_RIGHT_TRI) WV_ASSERT(edge->vert[1] == tri->vert[i]);
        if (edge->tri[side] != TIN_NIL_TRI) {
            raiseTopologyError(tri->edge[i], side, edge->tri[side], triid);
        }
        edge->tri[side] = triid;
    }
}

void assertDistinct(const Triple& vertices) {
    const auto [a, b, c] = vertices;
    WV_ASSERT_AS(a != b, "a!=b");
    WV_ASSERT_AS(a != c, "a!=c");
    WV_ASSERT_AS(b != c, "b!=c");
}

/// Leaves `attrindex` as it finds it.
void InitTriWithEdges(TIN_Tin* tin, TIN_Id triId, const Triple& vertices, const Triple& edges) {
    WV_ASSERT_AS(triId != TIN_NIL_TRI, "triId!=0xffffffff");
    assertDistinct(vertices);
    TIN_Tri* tri = TIN_GetTri(tin, triId);
    // A new triangle arrives here blank and so keeps nil, while a redefined one keeps its
    // attributes.
    const TIN_Id attrindex = tri->attrindex;
    *tri = blank<TIN_Tri>();
    tri->attrindex = attrindex;
    std::copy(vertices.begin(), vertices.end(), tri->vert);
    std::copy(edges.begin(), edges.end(), tri->edge);
    // The triangle stays even if linking it raises.
    forgetStripsAndTriIndex(tin);
    BuildEdgeToTriLinks(tin, triId);
}

void InitTri(TIN_Tin* tin, TIN_Id triid, TIN_Id a, TIN_Id b, TIN_Id c) {
    WV_ASSERT_AS(triid != TIN_NIL_TRI, "triid!=0xffffffff");
    WV_ASSERT(a != 0xffffffff);
    WV_ASSERT(b != 0xffffffff);
    WV_ASSERT(c != 0xffffffff);
    Triple vertices{a, b, c};
    assertDistinct(vertices);
    MakeVerticesCCW(tin, vertices);
    Triple edges;
    // Edge i runs from vertex i to the next, which BuildEdgeToTriLinks relies on. The last one
    // wraps round to vertex 0.
    for (int i = 0; i < 3; ++i) edges[i] = TIN_DefineEdge(tin, vertices[i], vertices[(i + 1) % 3]);
    InitTriWithEdges(tin, triid, vertices, edges);
}

Triple verticesOf(const TIN_Tin* tin, TIN_Id triId) {
    return std::to_array(tin->tris[triId].vert);
}

/// The index runs from the greatest triple of vertices down.
void BuildTriIndex(TIN_Tin* tin) {
    tin->triindex.clear();
    for (TIN_Id id = 0; id < TIN_NumTris(tin); ++id) {
        if (!isDeleted(*TIN_GetTri(tin, id))) tin->triindex.append(id);
    }
    const std::span<TIN_Id> index = idsOf(tin->triindex);
    std::sort(index.begin(), index.end(),
              [tin](TIN_Id a, TIN_Id b) { return verticesOf(tin, a) > verticesOf(tin, b); });
    tin->flags |= TIN_TRI_INDEX_VALID;
}

// The index descends, so the first entry that is not greater than the key is the only place where
// a match can begin.
TIN_Id searchTriIndex(TIN_Tin* tin, const Triple& vertices) {
    const std::span<TIN_Id> index = idsOf(tin->triindex);
    const auto entry = std::partition_point(
        index.begin(), index.end(), [&](TIN_Id id) { return verticesOf(tin, id) > vertices; });
    return entry != index.end() && verticesOf(tin, *entry) == vertices ? *entry : TIN_NIL_TRI;
}

}  // namespace

// The triangles on the edge are not touched: they still name it, while the edge forgets them until
// they are redefined.
void RedefineEdge(TIN_Tin* tin, TIN_Id edgeId, TIN_Id v0, TIN_Id v1) {
    InitEdge(TIN_GetEdge(tin, edgeId), v0, v1);
    if (tin->flags & TIN_KEEP_EDGES_SORTED) RepairEdgeIndex(tin, {&edgeId, 1});
}

void RedefineTri(TIN_Tin* tin, TIN_Id triId, TIN_Id a, TIN_Id b, TIN_Id c) {
    // The old links must go first. Turning (2, 5, 9) into (5, 9, 2) claims the same sides of the
    // same edges, and BuildEdgeToTriLinks would raise on finding the triangle's own id there.
    RemoveEdgeReferencesToTri(tin, triId);
    InitTri(tin, triId, a, b, c);
}

void RedefineTriWithEdges(TIN_Tin* tin, TIN_Id triId, const Triple& vertices, const Triple& edges) {
    RemoveEdgeReferencesToTri(tin, triId);
    InitTriWithEdges(tin, triId, vertices, edges);
}

// The triangle must have its three edges, since TIN_GetEdge asserts on a nil id. The link to the
// neighbour across each edge remains.
void RemoveEdgeReferencesToTri(TIN_Tin* tin, TIN_Id triId) {
    for (const TIN_Id edgeId : TIN_GetTri(tin, triId)->edge) {
        replaceFirst(TIN_GetEdge(tin, edgeId)->tri, triId, TIN_NIL_TRI);
    }
}

// The numbers in the triangles' `tstrip` stay; ClearTStrips resets those as well.
void forgetStripsAndTriIndex(TIN_Tin* tin) {
    tin->flags &= ~(TIN_TSTRIPPED | TIN_TRI_INDEX_VALID);
    tin->mintstripid = tin->maxtstripid = TIN_NO_TSTRIPS;
}

}  // namespace tin

using namespace tin;

// The pointer leads into the edge table, so it should not be held across a TIN_DefineEdge, which
// may make the table grow.
TIN_Edge* TIN_GetEdge(const TIN_Tin* tin, TIN_Id edgeId) {
    WV_ASSERT(tin);
    WV_ASSERT(edgeId != 0xffffffff);
    return const_cast<TIN_Edge*>(&tin->edges[edgeId]);
}

TIN_Id TIN_DefineEdge(TIN_Tin* tin, TIN_Id v0, TIN_Id v1) {
    WV_ASSERT(tin);
    WV_ASSERT(v0 != v1);
    if (const TIN_Id found = TIN_FindEdge(tin, v0, v1); found != TIN_NIL_EDGE) return found;

    TIN_Edge edge;
    InitEdge(&edge, v0, v1);
    // The bounding box grows here with the ends of new edges; an edge that was found adds nothing.
    for (const TIN_Id end : edge.vert) {
        const G3D_Pt p = vertexAt(tin, end);
        G3D_UnionMbrWithPt(&tin->mbr, &p);
    }
    const TIN_Id edgeId = tin->edges.append(edge);
    // Indexed at once, so that the next triangle on this edge finds it and does not make a second
    // one.
    addToEdgeIndex(tin, edgeId);
    return edgeId;
}

TIN_Tri* TIN_GetTri(const TIN_Tin* tin, TIN_Id triId) {
    WV_ASSERT(tin);
    WV_ASSERT(triId != 0xffffffff);
    return const_cast<TIN_Tri*>(&tin->tris[triId]);
}

TIN_Id TIN_DefineTri(TIN_Tin* tin, TIN_Id a, TIN_Id b, TIN_Id c) {
    WV_ASSERT(tin);
    // The slot exists before anything is linked. If linking raises, no id is returned, but the
    // triangle is then the last in the table.
    const TIN_Id triId = tin->tris.append(blank<TIN_Tri>());
    InitTri(tin, triId, a, b, c);
    return triId;
}

TIN_Id TIN_DefineTriViaPts(TIN_Tin* tin, const G3D_Pt* a, const G3D_Pt* b, const G3D_Pt* c) {
    // Read first: a point may be one of the table's own, which move when the table grows.
    for (const G3D_Pt* p : {a, b, c}) WV_ASSERT(p);
    const G3D_Pt points[] = {*a, *b, *c};
    Triple vertices;
    for (int i = 0; i < 3; ++i) vertices[i] = TIN_DefineVertex(tin, &points[i]);
    return TIN_DefineTri(tin, vertices[0], vertices[1], vertices[2]);
}

TIN_Id TIN_FindTri(TIN_Tin* tin, TIN_Id a, TIN_Id b, TIN_Id c) {
    if (TIN_NumTris(tin) == 0) return TIN_NIL_TRI;
    if (!(tin->flags & TIN_TRI_INDEX_VALID)) BuildTriIndex(tin);
    Triple key{a, b, c};
    MakeVerticesCCW(tin, key);
    // The index holds each triangle under one of its three rotations. If (2, 5, 9) is stored, a
    // search for (5, 2, 9) is first reordered to (5, 9, 2), then tries (9, 2, 5), and finds it on
    // the third turn as (2, 5, 9).
    for (int turn = 0; turn < 3; ++turn) {
        if (const TIN_Id found = searchTriIndex(tin, key); found != TIN_NIL_TRI) return found;
        key = {key[1], key[2], key[0]};
    }
    return TIN_NIL_TRI;
}
