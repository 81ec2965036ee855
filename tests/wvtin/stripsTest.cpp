// Generating and reconstructing triangle strips.
#include <algorithm>
#include <map>
#include <set>

#include "network.h"
#include "wvtin/tintstrip.h"

namespace {

Ids stripNumbers(const TIN_Tin* tin) {
    Ids numbers;
    for (const TIN_Tri& tri : tin->tris) numbers.push_back(tri.tstrip);
    return numbers;
}

// The test for nil has to come first, because beyond a border edge there is no triangle to look
// up.
bool isEligible(const TIN_Tin* tin, TIN_Id triId) {
    return triId != nil && !(tin->tris[triId].flags & (TIN_TRI_DELETED | TIN_TRI_HIDDEN));
}

/// The triangles of each strip, in order. Checks that the numbers describe strips that can be
/// drawn.
std::vector<Ids> stripsOf(const TIN_Tin* tin) {
    std::map<TIN_Id, TIN_Id> byNumber;
    for (TIN_Id id = 0; id < TIN_NumTris(tin); ++id) {
        if (tin->tris[id].tstrip == nil) continue;
        EXPECT_TRUE(isEligible(tin, id));
        EXPECT_TRUE(byNumber.emplace(tin->tris[id].tstrip, id).second);
    }
    std::vector<Ids> strips;
    for (const auto& [number, id] : byNumber) {
        // Consecutive numbers form one strip and a gap begins the next. The map yields numbers in
        // ascending order, so the last triangle stored is the one numbered just below this one.
        if (byNumber.contains(number - 1)) {
            const TIN_Tri& previous = tin->tris[strips.back().back()];
            // A strip enters each triangle by its edge 0 and leaves by edges 1 and 2 in turn: 8 is
            // left by edge 1 into 9, and 9 by edge 2 into 10. This parity is why a strip must
            // start at an even number.
            EXPECT_EQ(tin->tris[id].edge[0], previous.edge[number % 2 ? 1 : 2]) << number;
        } else {
            EXPECT_EQ(number % 2, 0u);
            strips.emplace_back();
        }
        strips.back().push_back(id);
    }
    return strips;
}

/// The length of the longest strip that avoids the triangles in `taken`, by trying every start.
std::size_t longestStripAvoiding(const TIN_Tin* tin, const std::set<TIN_Id>& taken) {
    std::size_t longest = 0;
    // Each start stands for a triangle and the side by which it is entered: 7 is triangle 2, side
    // 1.
    for (TIN_Id start = 0; start < 3 * TIN_NumTris(tin); ++start) {
        std::set<TIN_Id> strip;
        TIN_Id id = start / 3, entry = tin->tris[id].edge[start % 3];
        // The insertion comes last, so only usable triangles are counted. It fails when the strip
        // meets a triangle of its own, which ends the walk.
        while (isEligible(tin, id) && !taken.contains(id) && strip.insert(id).second) {
            const TIN_Id* edges = tin->tris[id].edge;
            const auto side = std::find(edges, edges + 3, entry) - edges;
            entry = edges[(side + (strip.size() % 2 ? 1 : 2)) % 3];
            // The comparison serves as an index: if this triangle is in slot 0, the neighbour is
            // in slot 1, and the other way round.
            id = tin->edges[entry].tri[tin->edges[entry].tri[0] == id];
        }
        longest = std::max(longest, strip.size());
    }
    return longest;
}

// In only a few of these networks does it matter that a strip can run into itself.
TEST(Strips, EachGeneratedStripIsTheLongestThatWasLeft) {
    for (unsigned seed = 0; seed < 60; ++seed) {
        const Network tin = roughGrid(6, seed);
        if (seed % 2) {
            for (const TIN_Id id : {40, 3, 17}) TIN_DeleteTri(tin, id);
            for (const TIN_Id id : {9, 30}) TIN_GetTri(tin, id)->flags |= TIN_TRI_HIDDEN;
        }
        const double area = liveArea(tin);
        ASSERT_EQ(TIN_GenerateTStrips(tin, 7, nullptr), 7);
        EXPECT_TRUE(isSound(tin));
        EXPECT_NEAR(liveArea(tin), area, 1e-9);
        const Ids numbers = stripNumbers(tin);
        // Generation reorders the triangles so that the strips lie one after another, with the
        // unnumbered triangles last. That is why soundness and area are checked again above. The
        // odd 7 is rounded up, so the first number is 8.
        EXPECT_EQ(numbers, sorted(numbers));
        EXPECT_EQ(numbers.front(), 8u);

        std::set<TIN_Id> taken;
        for (const Ids& strip : stripsOf(tin)) {
            // Each strip competes only with the triangles that earlier strips left, so the set
            // must grow in strip order.
            EXPECT_EQ(strip.size(), longestStripAvoiding(tin, taken));
            EXPECT_GE(strip.size(), 2u);
            taken.insert(strip.begin(), strip.end());
        }
        EXPECT_LT(longestStripAvoiding(tin, taken), 2u);
        EXPECT_TRUE(TIN_IsTStripped(tin));
        EXPECT_EQ(TIN_MinTStripId(tin), 7);
        EXPECT_EQ(TIN_MaxTStripId(tin), static_cast<int>(numbers[taken.size() - 1] + 2));
    }
}

TEST(Strips, AStripMayBeVeryLong) {
    const Network tin = grid(35000, 1);
    ASSERT_EQ(TIN_GenerateTStrips(tin, 0, nullptr), 0);
    // One strip covers all 70000 triangles, and its last number is too large for 16 bits.
    EXPECT_EQ(TIN_GetTri(tin, 69999)->tstrip, 69999u);
}

TEST(Strips, AStripRoundARingStopsWhereItBegan) {
    const Network tin({{0, 9, 0}, {-9, -9, 0}, {9, -9, 0}, {0, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
                      {{0, 1, 5}, {5, 1, 3}, {1, 2, 3}, {3, 2, 4}, {2, 0, 4}, {4, 0, 5}});
    // The six triangles surround a hole, so the strip could go round for ever. It may begin at any
    // of them, hence the sorting.
    ASSERT_EQ(TINTS_GenerateTStrips(tin, 0, nullptr), 0);
    EXPECT_EQ(sorted(stripNumbers(tin)), (Ids{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(stripsOf(tin).size(), 1u);
}

TEST(Strips, ReconstructionFollowsTheStoredOrderAndBreaksAtHiddenTriangles) {
    const Network tin = grid(3, 2);
    TIN_GetTri(tin, 9)->flags |= TIN_TRI_HIDDEN;
    EXPECT_EQ(TIN_ReconstructTStrips(tin, 5, nullptr), 21);
    // The start 5 is rounded up to 6. After a strip the next start is its last number plus 2, made
    // even: 11 gives 13, then 14, and 16 gives 18. The value returned is 19 + 2 = 21.
    EXPECT_EQ(stripNumbers(tin), (Ids{6, 7, 8, 9, 10, 11, 14, 15, 16, nil, 18, 19}));
    EXPECT_EQ(stripsOf(tin).size(), 3u);
    EXPECT_EQ(TIN_MinTStripId(tin), 5);
    EXPECT_TRUE(isSound(tin));
}

TEST(Strips, WhatBelongsToACornerTurnsWithIt) {
    const Network tin = grid(1, 1);
    TIN_Tri& tri = *TIN_GetTri(tin, 1);
    // Each corner's entries are set to its vertex, so an entry that fails to turn with its corner
    // shows up.
    for (int i = 0; i < 3; ++i) tri.normal[i] = tri.morphnormal[i] = tri.split[i] = tri.vert[i];
    ASSERT_EQ(TIN_FindTri(tin, 0, 1, 3), 1u);
    TIN_ReconstructTStrips(tin, 0, nullptr);
    for (const TIN_Id* triple : {tri.vert, tri.normal, tri.morphnormal, tri.split}) {
        EXPECT_EQ(Ids(triple, triple + 3), (Ids{3, 0, 1}));
    }
    EXPECT_TRUE(isSound(tin));
}

TEST(Strips, OnlyReconstructionNumbersATriangleThatHasNoPartner) {
    const Network backToBack({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}, {0, 2, 1}});
    EXPECT_EQ(TIN_GenerateTStrips(backToBack, 3, nullptr), 3);
    EXPECT_EQ(stripNumbers(backToBack), (Ids{nil, nil}));
    EXPECT_EQ(TIN_MaxTStripId(backToBack), 3);
    // Each triangle becomes a strip of one: 3 is rounded up to 4, the next start is 6, and 6 + 2 =
    // 8 is returned.
    EXPECT_EQ(TIN_ReconstructTStrips(backToBack, 3, nullptr), 8);
    EXPECT_EQ(stripNumbers(backToBack), (Ids{4, 6}));

    const Network empty;
    EXPECT_EQ(TIN_ReconstructTStrips(empty, 3, nullptr), 3);
    EXPECT_FALSE(TIN_IsTStripped(empty));
    EXPECT_EQ(TIN_GenerateTStrips(empty, 3, nullptr), 3);
}

TEST(Strips, AStoppedRunKeepsWhatItLaidButIsNotComplete) {
    for (const auto run : {TIN_GenerateTStrips, TIN_ReconstructTStrips}) {
        const Network tin = grid(5, 4);
        Progress progress(1);
        EXPECT_EQ(run(tin, 0, &progress), -1);
        EXPECT_EQ(stripsOf(tin).size(), 1u);
        EXPECT_FALSE(TIN_IsTStripped(tin));
        // The largest id is set only by a complete run, but reconstruction has already recorded
        // its start by the time it is stopped.
        EXPECT_EQ(TIN_MinTStripId(tin), run == TIN_GenerateTStrips ? -1 : 0);
        EXPECT_EQ(TIN_MaxTStripId(tin), -1);
    }
}

TEST(Strips, GenerationReportsTheShareOfStartsThatAreRuledOut) {
    Progress progress;
    TIN_GenerateTStrips(grid(1, 1), 0, &progress);
    // Two triangles have six starts. Only one per triangle leads across the shared diagonal, so
    // four are ruled out at the outset: 400 / 6 gives 66.
    EXPECT_EQ(progress.seen, (std::vector{0, 66, 100}));
}

}  // namespace
