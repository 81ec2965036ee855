/*
 * Checks the spatial index against a plain scan of the same boxes, then the order of its results,
 * then what a failed build leaves allocated. The tests build through one helper, whose callback
 * reads box `id` from the vector, and query through another, which returns plain ids.
 */
#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/countingMemoryMgr.h"
#include "wvessential/wvexception.h"
#include "wvgeom/spatialIndex.h"

namespace {

using Items = std::vector<G2D_Mbr>;

G2D_SpatialIndex* indexOf(Items& items, WVMEMMGR_MemoryMgr* memmgr = nullptr) {
    return G2D_NewSpatialIndex(
        memmgr, items.data(), items.size(),
        [](void* client, int id, G2D_Mbr* mbr) { *mbr = static_cast<G2D_Mbr*>(client)[id]; });
}

std::vector<int> select(const G2D_SpatialIndex* spx, const G2D_Mbr& query) {
    IntArray results = IntArray::empty(nullptr);
    // The stale -1 shows that a query replaces the list's contents: if it stayed, the ids would
    // not match.
    results.append(-1);
    const int count = G2D_SpxSelectWithinMbr(spx, &query, &results);
    EXPECT_EQ(count, IntArrayLength(&results));
    std::vector<int> ids(results.begin(), results.end());
    results.purge();
    return ids;
}

bool isWithin(const G1D_Range& item, const G1D_Range& query) {
    // The middle comparison rejects nil items: {5, 4} meets both outer bounds of {0, 10} but is
    // not within it.
    return query.min <= item.min && item.min <= item.max && item.max <= query.max;
}

// Whole numbers make many bounds touch, and a length of -1 makes a nil range.
TEST(SpatialIndex, AgreesWithABruteForceSearch) {
    std::mt19937 random(4);
    const auto range = [&](int first, int starts, int longest) {
        // The cast keeps the sum signed; -5 plus an unsigned remainder would wrap to a huge
        // number.
        const double min = first + static_cast<int>(random() % starts);
        return G1D_Range{min, min + static_cast<int>(random() % (longest + 2)) - 1};
    };
    const struct { int count, starts, longest; } cases[] = {{0, 1, 0}, {20, 1, 0}, {300, 100, 10}};
    for (const auto& c : cases) {
        Items items(c.count);
        for (G2D_Mbr& item : items)
            item = {range(0, c.starts, c.longest), range(0, c.starts, c.longest)};
        G2D_SpatialIndex* spx = indexOf(items);

        Items queries{{{-1e300, 1e300}, {-HUGE_VAL, HUGE_VAL}}, spx->mbr};
        const auto side = [&] { return range(-5, c.starts + 10, c.starts + 5); };
        while (queries.size() < 300) queries.push_back({side(), side()});
        for (const G2D_Mbr& query : queries) {
            std::vector<int> expected;
            for (int id = 0; id < c.count; ++id) {
                if (isWithin(items[id].xrange, query.xrange) &&
                    isWithin(items[id].yrange, query.yrange)) {
                    expected.push_back(id);
                }
            }
            std::vector<int> ids = select(spx, query);
            // The order of results depends on the query, so only the sorted ids can be compared.
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(ids, expected);
        }
        G2D_FreeSpatialIndex(spx);
    }
}

TEST(SpatialIndex, ResultsComeFromTheSideThatTheQueryIsNearest) {
    Items items{{{4, 4}, {5, 5}}, {{5, 5}, {4, 4}}, {{6, 6}, {6, 6}}, {{0, 10}, {0, 10}}};
    // The last box fits no query but stretches the bounds to 0..10. From each side to the query's
    // far bound is 7 in the first query, and the tie goes to ascending x. Raising the lower x to 4
    // makes 10 - 4 = 6 the shortest, so x descends.
    G2D_SpatialIndex* spx = indexOf(items);
    EXPECT_EQ(select(spx, {{3, 7}, {3, 7}}), (std::vector{0, 1, 2}));
    EXPECT_EQ(select(spx, {{4, 7}, {3, 7}}), (std::vector{2, 1, 0}));
    EXPECT_EQ(select(spx, {{3, 7}, {3, 6}}), (std::vector{1, 0, 2}));
    EXPECT_EQ(select(spx, {{3, 7}, {4, 7}}), (std::vector{2, 0, 1}));
    G2D_FreeSpatialIndex(spx);
}

TEST(SpatialIndex, AFailedBuildLeavesNothingBehind) {
    Items items{{{0, 1}, {0, 1}}};
    support::CountingMemoryMgr memory;
    const auto raising = [](void*, int, G2D_Mbr*) { wv::raise(3, "stop"); };
    EXPECT_EQ(wv::attempt([&] { G2D_NewSpatialIndex(&memory, nullptr, 1, raising); }), 3);
    for (const int allowance : {0, 7}) {  // no record; only one block of masks
        memory.allowance = allowance;
        EXPECT_EQ(indexOf(items, &memory), nullptr);
    }
    // One manager serves all three failures, so a block leaked by any of them shows here.
    EXPECT_EQ(memory.liveBlocks, 0);
}

}  // namespace
