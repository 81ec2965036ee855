/*
 * Lays triangles out in strips by crossing from one to the next. InitTStripper sets the counts,
 * PopulateTStripper then records for each tricode the same edge as its neighbour sees it, and
 * LayoutTStrip follows that table, turning and numbering what it passes. A number in `tstrip`
 * marks a triangle as taken, which keeps later strips out of it.
 */
#include "wvtin/stripper.h"

#include "wvtin/access.h"

namespace tin {
namespace {

constexpr WordArray TINTS_TStripper::*wordArrays[] = {
    &TINTS_TStripper::neighbour, &TINTS_TStripper::tstripLength, &TINTS_TStripper::heads,
    &TINTS_TStripper::tails,     &TINTS_TStripper::tricodes,     &TINTS_TStripper::scratch,
    &TINTS_TStripper::visited,
};

/// Whether a strip that enters `tri` through `side` gains a vertex that `previous` lacks.
bool addsVertex(const TIN_Tri& previous, const TIN_Tri& tri, int side) {
    return cornerOf(previous.vert, tri.vert[(side + 2) % 3]) == 3;
}

Tricode findNeighbour(const TIN_Tin* tin, Tricode tricode) {
    const TIN_Tri& tri = tin->tris[triOf(tricode)];
    if (!isAvailable(tri)) return nil;
    const TIN_Id edgeId = tri.edge[tricode % 3];
    const TIN_Id otherId = triAcross(tin->edges[edgeId], triOf(tricode));
    if (otherId == TIN_NIL_TRI) return nil;

    // Three points in line can be given in both orders. Those two triangles lie back to back along
    // all their edges, and no strip can hold them both.
    const TIN_Tri& other = tin->tris[otherId];
    // The edge can have another side number here: tricode 7 is side 1 of triangle 2, and if that
    // edge is side 0 of triangle 5, the result is 15.
    const int side = cornerOf(other.edge, edgeId);
    return isAvailable(other) && addsVertex(tri, other, side) ? sideOf(otherId, side) : nil;
}

/// Makes `side` side 0.
void RotateTri(TIN_Tri& tri, int side) {
    for (TIN_Id* triple : {tri.vert, tri.edge, tri.normal, tri.morphnormal, tri.split}) {
        // All five arrays turn together, so that corner and side numbers still match. Turned by 1,
        // {a, b, c} becomes {b, c, a}, with the same winding.
        std::rotate(triple, triple + side, triple + 3);
    }
}

}  // namespace

void InitTStripper(TINTS_TStripper* tstripper, TIN_Tin* tin, int tsid, WVRPT_Reporter* reporter) {
    WV_ASSERT(tstripper);
    WV_ASSERT(tin);
    *tstripper = {};
    tstripper->memmgr = tin->memmgr;
    tstripper->reporter = reporter;
    tstripper->tin = tin;
    tstripper->numtris = TIN_NumTris(tin);
    tstripper->numtricodes = 3 * tstripper->numtris;
    tstripper->nexttstripid = tsid;
    for (const auto words : wordArrays) (tstripper->*words).init(tin->memmgr);
}

void PurgeTStripper(TINTS_TStripper* tstripper) {
    WV_ASSERT(tstripper);
    for (const auto words : wordArrays) (tstripper->*words).purge();
}

void PopulateTStripper(TINTS_TStripper* tstripper) {
    WV_ASSERT(tstripper);
    tstripper->neighbour.resize(tstripper->numtricodes);
    for (Tricode tricode = 0; tricode < tstripper->numtricodes; ++tricode) {
        tstripper->neighbour[tricode] = findNeighbour(tstripper->tin, tricode);
    }
}

bool isAvailable(const TIN_Tri& tri) {
    return !(tri.flags & (TIN_TRI_DELETED | TIN_TRI_HIDDEN)) && tri.tstrip == TIN_NIL_TSTRIP;
}

// Sides count from the entry: a triangle entered at side 2 is left by side 0 at an even step and
// by side 1 at an odd one.
Tricode NextTricodeInSequence(const TINTS_TStripper* tstripper, Tricode tricode,
                              std::uint32_t step) {
    // A strip leaves to the right and to the left in turn.
    const std::uint32_t exit = (tricode % 3 + 1 + step % 2) % 3;
    return tstripper->neighbour[sideOf(triOf(tricode), exit)];
}

std::uint32_t LayoutTStrip(TINTS_TStripper* tstripper, Tricode tricode) {
    if (tricode == nil) return 0;
    // Rounded up to even, as 7 to 8, so that a triangle's number has the parity of its step.
    const std::uint32_t firstId = tstripper->nexttstripid + tstripper->nexttstripid % 2;
    const TIN_Tri* prevtri = nullptr;
    std::uint32_t count = 0;
    for (; tricode != nil; tricode = NextTricodeInSequence(tstripper, tricode, count++)) {
        TIN_Tri& tri = tstripper->tin->tris[triOf(tricode)];
        // The table dates from PopulateTStripper, so it can lead to a triangle taken since, even
        // by this same strip when it circles back.
        if (!isAvailable(tri)) break;
        RotateTri(tri, tricode % 3);
        WV_ASSERT_AS(!prevtri || addsVertex(*prevtri, tri, 0),
                     "(prevtri==NULL) || (PROPER_TSTRIP_ORDER(prevtri,tri))");
        tri.tstrip = firstId + count;
        prevtri = &tri;
    }
    // Three triangles from 8 take 8 to 10 and leave 12 here, so at least one unused number parts
    // two strips.
    tstripper->nexttstripid = firstId + count + 1;
    return count;
}

}  // namespace tin
