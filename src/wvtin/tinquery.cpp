/*
 * Collects the triangles inside a closed ring of edges by flood fill. SetupQuery strips the barbs,
 * walks the ring once to mark its edges and note the triangles on both sides, and takes the inner
 * side from the sign of the ring's area. The flood then starts from the triangles on that side and
 * stops at marked edges. The marks live in the TINQ_Query and are reset for each search, so one
 * object cannot serve two searches at once.
 */
#include "wvtin/tinquery.h"

#include "wvtin/access.h"

using namespace tin;

namespace {

// A triangle leaves Untouched at most once in a query, which keeps duplicates out of the list.
// Outside serves only to block the later Inside flood.
enum Tag : unsigned char { Untouched, Inside, Outside };

/// A ring that passes through a vertex once has this many edge ends there.
constexpr unsigned char endsPerPassage = 2;

constexpr std::uint32_t shortestRing = 3;

// Creation and release both go through this list, so an array added to TINQ_Query must be added
// here too.
template <class Visit>
void forEachArray(TINQ_Query& query, Visit visit) {
    for (IntArray* ids : {&query.edgering, &query.ringverts, &query.lefttris, &query.righttris}) {
        visit(*ids);
    }
    for (CharArray* marks : {&query.vertcounts, &query.edgeflags, &query.triflags}) visit(*marks);
}

/// Removes a barb that the ring starts and ends on.
void trimEnds(IntArray& edges) {
    std::uint32_t depth = 0;
    while (edges.size() > 2 * depth + 1 && edges[depth] == edges[edges.size() - 1 - depth]) ++depth;
    edges.resize(edges.size() - depth);
    edges.erase(0, depth);
}

// The front of the array serves as a stack: an edge equal to the last one kept cancels it, so
// nested barbs vanish too. [3, 3, 5, 1, 2, 4, 5] becomes [5, 1, 2, 4, 5], and the second trimEnds
// leaves [1, 2, 4].
void TrimBarbsFromEdgeList(IntArray& edges) {
    trimEnds(edges);
    std::uint32_t kept = 0;
    for (const int edge : edges) {
        if (kept > 0 && edges[kept - 1] == edge) {
            --kept;
        } else {
            edges[kept++] = edge;
        }
    }
    edges.resize(kept);
    // A barb next to either end may have hidden another.
    trimEnds(edges);
}

/// Whether `e0` is travelled from its `vert[1]` to its `vert[0]` on the way to `e1`.
bool EdgeIsFlipped(const TIN_Tin* tin, TIN_Id e0, TIN_Id e1) {
    WV_ASSERT(tin);
    WV_ASSERT(e0 != e1);
    WV_ASSERT(e0 != TIN_NIL_EDGE);
    WV_ASSERT(e1 != TIN_NIL_EDGE);
    const TIN_Edge* edge0 = TIN_GetEdge(tin, e0);
    const TIN_Edge* edge1 = TIN_GetEdge(tin, e1);
    // The way leaves edge0 through the vertex that both share: with [3, 7] followed by [3, 9] it
    // runs from 7 to 3.
    if (edge0->vert[0] == edge1->vert[0] || edge0->vert[0] == edge1->vert[1]) return true;
    WV_ASSERT((edge0->vert[1] == edge1->vert[0]) || (edge0->vert[1] == edge1->vert[1]));
    return false;
}

/// Records one edge of the ring, as it is travelled.
void travel(TINQ_Query* query, TIN_Id edgeId, TIN_Id nextEdgeId) {
    const bool flipped = EdgeIsFlipped(query->tin, edgeId, nextEdgeId);
    const TIN_Edge& edge = query->tin->edges[edgeId];
    query->edgeflags[edgeId] = true;
    for (const TIN_Id end : edge.vert) {
        unsigned char& count = query->vertcounts[end];
        // Stopping at three keeps the unsigned char from wrapping where many ring edges meet.
        if (count <= endsPerPassage) ++count;
        if (count > endsPerPassage) query->selftouching = true;
    }
    if (query->ringverts.isEmpty()) query->ringverts.append(edge.vert[flipped ? 1 : 0]);
    query->ringverts.append(edge.vert[flipped ? 0 : 1]);
    // Left and right are stored as seen from `vert[0]` towards `vert[1]`, so they swap when the
    // edge is travelled backwards.
    query->lefttris.append(edge.tri[flipped ? TIN_RIGHT_TRI : TIN_LEFT_TRI]);
    query->righttris.append(edge.tri[flipped ? TIN_LEFT_TRI : TIN_RIGHT_TRI]);
}

void getRingVertex(const void* container, int index, G2D_Pt* pt) {
    const auto* query = static_cast<const TINQ_Query*>(container);
    *pt = vertexXY(query->tin, query->ringverts[index]);
}

void SetupQuery(TINQ_Query* query, const TIN_Tin* tin, const IntArray* edgelist) {
    WV_ASSERT(query);
    WV_ASSERT(tin);
    WV_ASSERT(edgelist);
    query->tin = tin;
    query->selftouching = false;
    resetMarks(query->edgeflags, TIN_NumEdges(tin));
    resetMarks(query->triflags, TIN_NumTris(tin));
    resetMarks(query->vertcounts, TIN_NumVertices(tin));
    for (IntArray* ids : {&query->ringverts, &query->lefttris, &query->righttris}) ids->clear();

    IntArray& ring = query->edgering;
    ring.beCopyOf(*edgelist);
    TrimBarbsFromEdgeList(ring);
    // `ccw` still holds the answer of an earlier query here, so the ring's size has to be tested
    // before `ccw` is read.
    if (ring.size() < shortestRing) return;
    for (std::uint32_t i = 0; i < ring.size(); ++i) {
        travel(query, ring[i], ring[(i + 1) % ring.size()]);
    }

    const double areaX2 = G2D_AreaOfPolygonX2(query, query->ringverts.size(), getRingVertex);
    query->ccw = areaX2 > 0.0;
    if (areaX2 == 0.0) ring.clear();
}

/// Floods breadth first from `seed`, without crossing the ring. The list is also the queue.
void TagTrisEnclosedByHull(TINQ_Query* query, TIN_Id seed, IntArray* trilist, Tag tag) {
    WV_ASSERT(query);
    WV_ASSERT(trilist);
    const TIN_Tin* tin = query->tin;
    WV_ASSERT(tin);
    const auto reach = [&](TIN_Id triId) {
        if (triId == TIN_NIL_TRI || query->triflags[triId] != Untouched) return;
        query->triflags[triId] = tag;
        trilist->append(triId);
    };

    // Entries already in the list were expanded by earlier calls, so the queue starts behind them.
    // A nil or tagged seed adds nothing, and the loop ends at once.
    std::uint32_t next = trilist->size();
    for (reach(seed); next < trilist->size(); ++next) {
        const TIN_Id triId = (*trilist)[next];
        for (const TIN_Id edgeId : tin->tris[triId].edge) {
            if (!query->edgeflags[edgeId]) reach(triAcross(tin->edges[edgeId], triId));
        }
    }
}

/// Floods inward from the border of the network.
void TagTrisOutsideOfHull(TINQ_Query* query, IntArray* trilist) {
    for (TIN_Id edgeId = 0; edgeId < TIN_NumEdges(query->tin); ++edgeId) {
        const TIN_Edge& edge = query->tin->edges[edgeId];
        // A ring edge on the border is no starting point, because its one triangle may lie inside.
        if (query->edgeflags[edgeId] || isDeleted(edge)) continue;
        const auto [left, right] = edge.tri;
        if (left == TIN_NIL_TRI) TagTrisEnclosedByHull(query, right, trilist, Outside);
        if (right == TIN_NIL_TRI) TagTrisEnclosedByHull(query, left, trilist, Outside);
    }
}

}  // namespace

TINQ_Query* TINQ_NewTinQuery(WVMEMMGR_MemoryMgr* memmgr) {
    auto* query = wv::allocate<TINQ_Query>(memmgr);
    if (!query) return nullptr;
    query->memmgr = memmgr;
    forEachArray(*query, [memmgr](auto& array) { array.init(memmgr); });
    return query;
}

void TINQ_FreeTinQuery(TINQ_Query* query) {
    if (!query) return;
    forEachArray(*query, [](auto& array) { array.purge(); });
    WVMEMMGR_Free(query->memmgr, query);
}

void TINQ_FindTrisEnclosedByEdgeRing(const TIN_Tin* tin, TINQ_Query* query,
                                     const IntArray* edgering, IntArray* trilist) {
    WV_ASSERT(tin);
    WV_ASSERT(query);
    WV_ASSERT(edgering);
    WV_ASSERT(trilist);
    SetupQuery(query, tin, edgering);
    trilist->clear();
    if (query->edgering.size() < shortestRing) return;

    // One loop of a ring that touches itself may run the other way, with its seeds outside.
    if (query->selftouching) {
        // Only the tags matter here; the list is just the queue. In a figure of eight with doubled
        // areas 10 and -4, the sum 6 selects the left side. Left seeds of the second loop that
        // this flood has tagged Outside are then skipped.
        TagTrisOutsideOfHull(query, trilist);
        trilist->clear();
    }
    for (const TIN_Id seed : query->ccw ? query->lefttris : query->righttris) {
        TagTrisEnclosedByHull(query, seed, trilist, Inside);
    }
}
