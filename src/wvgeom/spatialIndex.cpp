#include "wvgeom/spatialIndex.h"

#include <algorithm>

#include "wvessential/wvexception.h"

namespace {

/// One of the four sorted lists, and the side of the rectangles that it is sorted by.
struct Side {
    IntArray G2D_SpatialIndex::*ids;
    G1D_Range G2D_Mbr::*axis;
    bool isUpper;

    double of(const G2D_Mbr& mbr) const { return isUpper ? (mbr.*axis).max : (mbr.*axis).min; }

    /// How far the query reaches past this side of `mbr`; negative when it stops short of it.
    double reach(const G2D_Mbr& mbr, const G2D_Mbr& query) const {
        return isUpper ? of(mbr) - (query.*axis).min : (query.*axis).max - of(mbr);
    }
};

constexpr Side sides[] = {
    {&G2D_SpatialIndex::byXmin, &G2D_Mbr::xrange, false},
    {&G2D_SpatialIndex::byXmax, &G2D_Mbr::xrange, true},
    {&G2D_SpatialIndex::byYmin, &G2D_Mbr::yrange, false},
    {&G2D_SpatialIndex::byYmax, &G2D_Mbr::yrange, true},
};

void InitSpatialIndex(G2D_SpatialIndex& spx, WVMEMMGR_MemoryMgr* memmgr) {
    spx.memmgr = memmgr;
    G2D_InitMbr(&spx.mbr);
    spx.mbrs.init(memmgr);
    for (const Side& side : sides) (spx.*side.ids).init(memmgr);
}

void gatherItems(G2D_SpatialIndex& spx, void* client, G2D_GetMbrFunc getMbr) {
    spx.mbrs.resize(spx.count);
    for (int id = 0; id < static_cast<int>(spx.count); ++id) {
        G2D_Mbr* item = &spx.mbrs[id];
        getMbr(client, id, item);
        if (G2D_MbrIsNil(item)) continue;
        G2D_UnionMbrWithMbr(&spx.mbr, item);
        for (const Side& side : sides) (spx.*side.ids).append(id);
    }
}

void sortLists(G2D_SpatialIndex& spx) {
    for (const Side& side : sides) {
        (spx.*side.ids).sort([&](int a, int b) {
            return wv::compareCoordinates(side.of(spx.mbrs[a]), side.of(spx.mbrs[b]));
        });
    }
}

/// False when there is no memory for the masks.
bool hashItems(G2D_SpatialIndex& spx) {
    G1D_InitSpatialHasher(&spx.xhasher, &spx.mbr.xrange);
    G1D_InitSpatialHasher(&spx.yhasher, &spx.mbr.yrange);
    if (spx.count == 0) return true;
    spx.xmasks = static_cast<int*>(WVMEMMGR_Alloc(spx.memmgr, spx.count * sizeof(int)));
    spx.ymasks = static_cast<int*>(WVMEMMGR_Alloc(spx.memmgr, spx.count * sizeof(int)));
    if (!spx.xmasks || !spx.ymasks) return false;
    for (std::uint32_t id = 0; id < spx.count; ++id) {
        spx.xmasks[id] = G1D_HashRange(&spx.xhasher, &spx.mbrs[id].xrange);
        spx.ymasks[id] = G1D_HashRange(&spx.yhasher, &spx.mbrs[id].yrange);
    }
    return true;
}

/// The list that the query cuts shortest, judged by distance.
const Side& cheapestSide(const G2D_SpatialIndex& spx, const G2D_Mbr& query) {
    return *std::min_element(std::begin(sides), std::end(sides), [&](const Side& a, const Side& b) {
        return a.reach(spx.mbr, query) < b.reach(spx.mbr, query);
    });
}

bool bucketsAreWithin(int mask, int queryMask) {
    return (mask & queryMask) != 0 && (mask & ~queryMask) == 0;
}

}  // namespace

G2D_SpatialIndex* G2D_NewSpatialIndex(WVMEMMGR_MemoryMgr* memmgr, void* client, int count,
                                      G2D_GetMbrFunc getMbr) {
    auto* spx = wv::allocate<G2D_SpatialIndex>(memmgr);
    if (!spx) return nullptr;
    InitSpatialIndex(*spx, memmgr);
    spx->count = count;
    wv::onRaise([&] { gatherItems(*spx, client, getMbr); }, [&] { G2D_FreeSpatialIndex(spx); });
    sortLists(*spx);
    if (hashItems(*spx)) return spx;
    G2D_FreeSpatialIndex(spx);
    return nullptr;
}

void G2D_FreeSpatialIndex(G2D_SpatialIndex* spx) {
    if (!spx) return;
    spx->mbrs.purge();
    for (const Side& side : sides) (spx->*side.ids).purge();
    if (spx->xmasks) WVMEMMGR_Free(spx->memmgr, spx->xmasks);
    if (spx->ymasks) WVMEMMGR_Free(spx->memmgr, spx->ymasks);
    WVMEMMGR_Free(spx->memmgr, spx);
}

int G2D_SpxSelectWithinMbr(const G2D_SpatialIndex* spx, const G2D_Mbr* rect, IntArray* results) {
    WV_ASSERT(spx);
    WV_ASSERT(rect);
    WV_ASSERT(results);
    const int xmask = G1D_HashRange(&spx->xhasher, &rect->xrange);
    const int ymask = G1D_HashRange(&spx->yhasher, &rect->yrange);
    const Side& side = cheapestSide(*spx, *rect);
    const IntArray& ids = spx->*side.ids;

    results->clear();
    for (std::uint32_t i = 0; i < ids.size(); ++i) {
        const int id = ids[side.isUpper ? ids.size() - 1 - i : i];
        const G2D_Mbr& item = spx->mbrs[id];
        if (side.reach(item, *rect) < 0.0) break;
        if (bucketsAreWithin(spx->xmasks[id], xmask) && bucketsAreWithin(spx->ymasks[id], ymask) &&
            G2D_MbrContainsMbr(rect, &item)) {
            results->append(id);
        }
    }
    return static_cast<int>(results->size());
}
