// Closing the holes that deleted edges and triangles leave.
#include <numeric>

#include "wvtin/access.h"
#include "wvtin/edgeIndex.h"

using namespace tin;

namespace {

/// Fills the lowest holes among `count` elements with the highest live ones, calling
/// `move(from, to)` for each. Empties `holes`, fills `map`, and gives the number of live elements.
template <class Move>
std::uint32_t fillHoles(std::uint32_t count, IntArray& holes, IntArray& map, Move move) {
    // Every id starts out mapped to itself, so only holes and moved elements need a new entry.
    // With count 6 and holes 4 and 1, numLive is 4: element 5 moves to 1, hole 4 is cut off by the
    // caller's resize, and the map reads 0, nil, 2, 3, nil, 1.
    map.resize(count);
    const std::span<TIN_Id> newIds = idsOf(map);
    std::iota(newIds.begin(), newIds.end(), 0);
    // Deletions append ids in any order, while the loop below relies on rising ones to stop at the
    // first hole past the live range.
    IntArraySortAscending(&holes);
    for (const TIN_Id hole : idsOf(holes)) newIds[hole] = nil;

    const std::uint32_t numLive = count - holes.size();
    TIN_Id last = count;
    for (const TIN_Id hole : idsOf(holes)) {
        if (hole >= numLive) break;
        --last;
        while (newIds[last] == nil) --last;
        move(last, hole);
        newIds[last] = hole;
    }
    holes.clear();
    return numLive;
}

void moveTri(TIN_Tin* tin, TIN_Id triid, TIN_Id deadtriid) {
    WV_ASSERT(triid > deadtriid);
    const TIN_Tri* tri = TIN_GetTri(tin, triid);
    for (const TIN_Id edgeid : tri->edge) {
        replaceFirst(TIN_GetEdge(tin, edgeid)->tri, triid, deadtriid);
    }
    *TIN_GetTri(tin, deadtriid) = *tri;
}

void moveEdge(TIN_Tin* tin, TIN_Id edgeid, TIN_Id deadedgeid) {
    WV_ASSERT(edgeid > deadedgeid);
    // Looked up before anything changes, because the search reads the vertices through the ids
    // that the index holds. The copy has the same vertices, so putting the new id at the same
    // position keeps the index in order.
    const std::uint32_t position = positionInEdgeIndex(tin, edgeid);
    const TIN_Edge* edge = TIN_GetEdge(tin, edgeid);
    for (const TIN_Id triid : edge->tri) {
        if (triid != TIN_NIL_TRI) replaceFirst(TIN_GetTri(tin, triid)->edge, edgeid, deadedgeid);
    }
    *TIN_GetEdge(tin, deadedgeid) = *edge;
    tin->edgeindex[position] = deadedgeid;
}

void CompressTris(TIN_Tin* tin, IntArray* trimap) {
    WV_ASSERT(tin);
    WV_ASSERT(trimap);
    const auto move = [tin](TIN_Id from, TIN_Id to) { moveTri(tin, from, to); };
    tin->tris.resize(fillHoles(TIN_NumTris(tin), tin->deletedtris, *trimap, move));
    tin->flags &= ~TIN_TRI_INDEX_VALID;
}

void CompressEdges(TIN_Tin* tin, IntArray* edgemap) {
    WV_ASSERT(tin);
    WV_ASSERT(edgemap);
    const auto move = [tin](TIN_Id from, TIN_Id to) { moveEdge(tin, from, to); };
    tin->edges.resize(fillHoles(TIN_NumEdges(tin), tin->deletededges, *edgemap, move));
}

}  // namespace

void TIN_CompressTin(TIN_Tin* tin, IntArray* edgemap, IntArray* trimap) {
    WV_ASSERT(tin);
    // One scratch array can serve both passes, since fillHoles resizes it and rewrites each entry.
    IntArray unwantedMap = IntArray::empty(tin->memmgr);
    CompressTris(tin, trimap ? trimap : &unwantedMap);
    CompressEdges(tin, edgemap ? edgemap : &unwantedMap);
    unwantedMap.purge();
}
