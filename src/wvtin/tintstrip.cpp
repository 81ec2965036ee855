/*
 * Numbers the triangles of a network strip by strip, either longest strip first or by following
 * the order in which they are stored. Both ways clear the old numbers and go through runStripper,
 * which marks the network as stripped only after a complete run. TIN_GenerateTStrips also moves
 * the triangles into strip order, the order that reconstruction relies on.
 */
#include "wvtin/tintstrip.h"

#include <utility>

#include "wvessential/wvexception.h"
#include "wvtin/access.h"
#include "wvtin/stripper.h"
#include "wvtin/topology.h"

using namespace tin;

namespace {

void ClearTStrips(TIN_Tin* tin) {
    for (TIN_Tri& tri : tin->tris) tri.tstrip = TIN_NIL_TSTRIP;
    forgetStripsAndTriIndex(tin);
}

/// Strips a cleared network with `layOut`, which gives false when the reporter stops it.
bool runStripper(TIN_Tin* tin, int tsid, WVRPT_Reporter* reporter,
                 bool (*layOut)(TINTS_TStripper*)) {
    // PurgeTStripper must leave `nexttstripid` intact, since it is read after the purge.
    TINTS_TStripper tstripper;
    InitTStripper(&tstripper, tin, tsid, reporter);
    PopulateTStripper(&tstripper);
    const bool complete =
        wv::finally([&] { return layOut(&tstripper); }, [&] { PurgeTStripper(&tstripper); });
    if (!complete) return false;
    // Set after the layout, because redefining a triangle clears this flag and both numbers.
    tin->flags |= TIN_TSTRIPPED;
    tin->mintstripid = tsid;
    tin->maxtstripid = static_cast<int>(tstripper.nexttstripid);
    return true;
}

bool layOutInStoredOrder(TINTS_TStripper* tstripper) {
    for (TIN_Id triId = 0; triId < tstripper->numtris; ++triId) {
        if (!reportProgress(tstripper->reporter, triId, tstripper->numtris)) return false;
        // One call may number many triangles ahead, which the loop then passes over. Side 0 is the
        // edge through which a stored strip enters its triangle.
        if (isAvailable(tstripper->tin->tris[triId])) LayoutTStrip(tstripper, sideOf(triId, 0));
    }
    return true;
}

/// Triangles without a number come last, in the order that they had.
int CompareTStripIds(const TIN_Tin* tin, TIN_Id a, TIN_Id b) {
    // The id breaks ties, so the result does not depend on whether the sort is stable.
    return wv::compare(std::pair(tin->tris[a].tstrip, a), std::pair(tin->tris[b].tstrip, b));
}

/// Fills `newIds` with each triangle's place in the order of strip numbers.
void rankByTStripIds(const TIN_Tin* tin, WordArray& newIds) {
    WordArray order = WordArray::empty(tin->memmgr);
    for (TIN_Id triId = 0; triId < tin->tris.size(); ++triId) order.append(triId);
    order.sort([tin](TIN_Id a, TIN_Id b) { return CompareTStripIds(tin, a, b); });
    newIds.resize(order.size());
    for (TIN_Id newId = 0; newId < order.size(); ++newId) newIds[order[newId]] = newId;
    order.purge();
}

/// Renumbers the links in place of making them again, which would link the deleted triangles too.
void SortTrisByTStripIds(TIN_Tin* tin) {
    // Strip numbers [4, 0, 1] give the order [1, 2, 0] and so `newIds` [2, 0, 1]. Swapping slots 0
    // and 2, then 0 and 1, leaves the numbers as 0, 1, 4. The links must be translated before the
    // loop below, which turns `newIds` into the identity.
    WordArray newIds = WordArray::empty(tin->memmgr);
    rankByTStripIds(tin, newIds);
    for (TIN_Edge& edge : tin->edges) {
        for (TIN_Id& triId : edge.tri) {
            if (triId != TIN_NIL_TRI) triId = newIds[triId];
        }
    }
    for (TIN_Id& triId : idsOf(tin->deletedtris)) triId = newIds[triId];

    // Each swap puts one triangle in its final place.
    for (TIN_Id slot = 0; slot < newIds.size(); ++slot) {
        while (newIds[slot] != slot) {
            const TIN_Id target = newIds[slot];
            std::swap(tin->tris[slot], tin->tris[target]);
            std::swap(newIds[slot], newIds[target]);
        }
    }
    newIds.purge();
}

}  // namespace

int TINTS_GenerateTStrips(TIN_Tin* tin, int tsid, WVRPT_Reporter* reporter) {
    WV_ASSERT(tin);
    ClearTStrips(tin);
    return runStripper(tin, tsid, reporter, layOutLongestFirst) ? tsid : TIN_NO_TSTRIPS;
}

int TINTS_ReconstructTStrips(TIN_Tin* tin, int tsid, WVRPT_Reporter* reporter) {
    // An empty network uses up no numbers, so `tsid` is still the next free one.
    if (TIN_NumTris(tin) == 0) return tsid;
    if (!WVRPT_BeginProgressReport(reporter, "Reconstructing t-strip sequence")) {
        return TIN_NO_TSTRIPS;
    }
    ClearTStrips(tin);
    tin->mintstripid = tsid;
    return runStripper(tin, tsid, reporter, layOutInStoredOrder) ? tin->maxtstripid
                                                                 : TIN_NO_TSTRIPS;
}

int TIN_GenerateTStrips(TIN_Tin* tin, int tsid, WVRPT_Reporter* reporter) {
    WV_ASSERT(tin);
    // Success is reported by returning `tsid`, so it must differ from the value for a stopped run.
    WV_ASSERT_AS(tsid != TIN_NO_TSTRIPS, "tsid != 0xffffffff");
    if (!WVRPT_BeginProgressReport(reporter, "Generating triangle strips")) return TIN_NO_TSTRIPS;
    // After a stop the triangles keep their places, because the sort is not reached.
    if (TINTS_GenerateTStrips(tin, tsid, reporter) == TIN_NO_TSTRIPS) return TIN_NO_TSTRIPS;
    SortTrisByTStripIds(tin);
    WVRPT_UpdateProgressReport(reporter, 100);
    return tsid;
}

int TIN_ReconstructTStrips(TIN_Tin* tin, int tsid, WVRPT_Reporter* reporter) {
    return TINTS_ReconstructTStrips(tin, tsid, reporter);
}

int TIN_IsTStripped(const TIN_Tin* tin) {
    WV_ASSERT(tin);
    return (tin->flags & TIN_TSTRIPPED) != 0;
}

int TIN_MinTStripId(const TIN_Tin* tin) {
    WV_ASSERT(tin);
    return tin->mintstripid;
}

// This is the next free number after a complete run, not the last one in use.
int TIN_MaxTStripId(const TIN_Tin* tin) {
    WV_ASSERT(tin);
    return tin->maxtstripid;
}
