#include "wvtin/edgeIndex.h"

#include "wvessential/wvsearch.h"
#include "wvtin/access.h"

namespace tin {
namespace {

/// An edge's two vertices as one number, which sorts as the index does.
using EdgeKey = std::uint64_t;

EdgeKey keyOf(TIN_Id v0, TIN_Id v1) {
    return EdgeKey{std::min(v0, v1)} << 32 | std::max(v0, v1);
}

EdgeKey keyOfEdge(const TIN_Tin* tin, TIN_Id edgeid) {
    const TIN_Edge& edge = tin->edges[edgeid];
    return keyOf(edge.vert[0], edge.vert[1]);
}

/// Mixes twice, since the vertex ids of a grid are as regular as numbers can be.
std::uint32_t hashOf(EdgeKey key) {
    constexpr std::uint64_t goldenRatio = 0x9e3779b97f4a7c15;
    key *= goldenRatio;
    return (key ^ (key >> 32)) * goldenRatio >> 32;
}

/// The slot of `newedges` that holds the key's edge, or else the free one where it belongs. The
/// table's size is a power of two, and it is at most half full.
std::uint32_t slotFor(const TIN_Tin* tin, EdgeKey key) {
    const std::uint32_t mask = tin->newedges.size() - 1;
    for (std::uint32_t slot = hashOf(key) & mask;; slot = (slot + 1) & mask) {
        const TIN_Id edgeid = tin->newedges[slot];
        if (edgeid == TIN_NIL_EDGE || keyOfEdge(tin, edgeid) == key) return slot;
    }
}

void hashEdge(TIN_Tin* tin, TIN_Id edgeid) {
    tin->newedges[slotFor(tin, keyOfEdge(tin, edgeid))] = edgeid;
}

std::span<TIN_Id> unsortedEntries(TIN_Tin* tin) {
    return idsOf(tin->edgeindex).subspan(tin->numsortededges);
}

void growHashTable(TIN_Tin* tin) {
    constexpr std::uint32_t firstSize = 16;
    const std::uint32_t size = std::max(2 * tin->newedges.size(), firstSize);
    tin->newedges.clear();
    tin->newedges.resize(size, TIN_NIL_EDGE);
    for (const TIN_Id edgeid : unsortedEntries(tin)) hashEdge(tin, edgeid);
}

/// Sorts the new entries and merges them in from the back, moving each old one at most once.
void sortEdgeIndex(TIN_Tin* tin) {
    if (tin->numsortededges == tin->edgeindex.size()) return;
    const auto before = [tin](TIN_Id a, TIN_Id b) { return keyOfEdge(tin, a) < keyOfEdge(tin, b); };

    // The hash table has served its purpose, and lends its block to the merge.
    const std::span<TIN_Id> unsorted = unsortedEntries(tin);
    tin->newedges.resize(unsorted.size());
    const std::span<TIN_Id> added = idsOf(tin->newedges);
    std::copy(unsorted.begin(), unsorted.end(), added.begin());
    std::sort(added.begin(), added.end(), before);

    const std::span<TIN_Id> index = idsOf(tin->edgeindex);
    auto oldEnd = index.begin() + tin->numsortededges;
    auto merged = index.end();
    for (auto entry = added.rbegin(); entry != added.rend(); ++entry) {
        const auto place = std::upper_bound(index.begin(), oldEnd, *entry, before);
        merged = std::copy_backward(place, oldEnd, merged);
        *--merged = *entry;
        oldEnd = place;
    }
    tin->numsortededges = tin->edgeindex.size();
    tin->newedges.clear();
}

/// Searches the sorted part only.
wv::Place FindPositionOfEdgeInEdgeIndex(const TIN_Tin* tin, TIN_Id v0, TIN_Id v1) {
    WV_ASSERT(tin);
    WV_ASSERT(v0 != v1);
    const EdgeKey key = keyOf(v0, v1);
    return wv::search(tin->numsortededges, [&](std::uint32_t position) {
        return wv::compare(keyOfEdge(tin, tin->edgeindex[position]), key);
    });
}

}  // namespace

void addToEdgeIndex(TIN_Tin* tin, TIN_Id edgeid) {
    const std::uint32_t numUnsorted = tin->edgeindex.size() - tin->numsortededges;
    if (2 * numUnsorted >= tin->newedges.size()) growHashTable(tin);
    tin->edgeindex.append(edgeid);
    hashEdge(tin, edgeid);
}

std::uint32_t positionInEdgeIndex(TIN_Tin* tin, TIN_Id edgeid) {
    sortEdgeIndex(tin);
    const TIN_Edge* edge = TIN_GetEdge(tin, edgeid);
    const auto [found, position] = FindPositionOfEdgeInEdgeIndex(tin, edge->vert[0], edge->vert[1]);
    WV_ASSERT_AS(found, "0");
    const TIN_Id eid = tin->edgeindex[position];
    WV_ASSERT(eid == edgeid);
    return position;
}

void removeFromEdgeIndex(TIN_Tin* tin, TIN_Id edgeid) {
    tin->edgeindex.erase(positionInEdgeIndex(tin, edgeid));
    --tin->numsortededges;
}

void RepairEdgeIndex(TIN_Tin* tin, std::span<const TIN_Id> edgeids) {
    if (edgeids.empty()) return;
    CharArray changed = CharArray::empty(tin->memmgr);
    resetMarks(changed, TIN_NumEdges(tin));
    for (const TIN_Id edgeid : edgeids) changed[edgeid] = true;

    // The changed entries drift behind the sorted part, and are merged in again like new ones.
    const std::span<TIN_Id> sorted = idsOf(tin->edgeindex).first(tin->numsortededges);
    tin->numsortededges = 0;
    for (TIN_Id& entry : sorted) {
        if (!changed[entry]) std::swap(entry, sorted[tin->numsortededges++]);
    }
    changed.purge();
    sortEdgeIndex(tin);
}

}  // namespace tin

using namespace tin;

TIN_Id TIN_FindEdge(const TIN_Tin* tin, TIN_Id v0, TIN_Id v1) {
    if (v0 == v1) return TIN_NIL_EDGE;
    const auto [found, position] = FindPositionOfEdgeInEdgeIndex(tin, v0, v1);
    if (found) return tin->edgeindex[position];
    if (tin->newedges.isEmpty()) return TIN_NIL_EDGE;
    return tin->newedges[slotFor(tin, keyOf(v0, v1))];
}

const IntArray* TIN_EdgeIndex(TIN_Tin* tin) {
    WV_ASSERT(tin);
    sortEdgeIndex(tin);
    return &tin->edgeindex;
}
