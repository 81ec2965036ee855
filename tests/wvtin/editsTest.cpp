// Flips, splits, deletion, compression and Delaunay enforcement.
#include <algorithm>
#include <cmath>
#include <random>

#include "network.h"

namespace {

/// Two triangles on the edge from vertex 0 to vertex 1, with the upper one's apex at `apex`.
Network kite(G3D_Pt apex) {
    // The shared edge is defined first and so has id 0, with triangle 0 above it and triangle 1
    // below.
    return Network({{0, 0, 0}, {4, 0, 0}, apex, {2, -1, 0}}, {{0, 1, 2}, {1, 0, 3}});
}

TIN_Id defineMean(TIN_Tin* tin, std::span<const TIN_Id> vertices) {
    G3D_Pt sum{};
    for (const TIN_Id vertex : vertices) sum = sum + *TIN_GetVertex(tin, vertex);
    const G3D_Pt mean = sum * (1.0 / vertices.size());
    return TIN_DefineVertex(tin, &mean);
}

/// The inner, unconstrained edges whose two opposite angles make more than a half turn, which is
/// the empty-circle test by other means.
Ids badEdges(const TIN_Tin* tin) {
    Ids bad;
    for (TIN_Id id = 0; id < TIN_NumEdges(tin); ++id) {
        const TIN_Edge& edge = *TIN_GetEdge(tin, id);
        if (edge.tri[0] == nil || edge.tri[1] == nil || edge.flags & TIN_EDGE_CONSTRAINED) continue;
        double angles = 0;
        for (const TIN_Id triId : edge.tri) {
            const auto [a, b, c] = cornersOf(tin, triId);
            // Taking both ends from the sum of the corners leaves the opposite one: corners 0, 3,
            // 2 and edge 0-2 give 3.
            const G3D_Pt apex = *TIN_GetVertex(tin, a + b + c - edge.vert[0] - edge.vert[1]);
            const G3D_Pt u = *TIN_GetVertex(tin, edge.vert[0]) - apex;
            const G3D_Pt v = *TIN_GetVertex(tin, edge.vert[1]) - apex;
            angles += std::atan2(std::abs(u.x * v.y - u.y * v.x), u.x * v.x + u.y * v.y);
        }
        // Four points on one circle sum to exactly a half turn, so the margin keeps rounding from
        // reporting them.
        if (angles > M_PI + 1e-9) bad.push_back(id);
    }
    return bad;
}

TEST(Edits, AFlipKeepsOnlyTheIdsAndTheClientsWord) {
    const Network tin = kite({2, 1, 0});
    TIN_ReconstructTStrips(tin, 0, nullptr);
    TIN_GetEdge(tin, 0)->split = 3;
    TIN_Tri& left = *TIN_GetTri(tin, 0);
    left.attrindex = 77;
    left.flags = TIN_TRI_SELECTED;
    // Stale values are planted in fields that describe the old shape; the flip has to reset them
    // to nil.
    left.normal[1] = left.child[3] = 5;

    ASSERT_TRUE(TIN_RotateEdge(tin, 0));
    EXPECT_EQ(TIN_FindEdge(tin, 2, 3), 0u);
    EXPECT_EQ(TIN_FindEdge(tin, 0, 1), nil);
    // Both triangles keep their ids: 0 takes the half at vertex 0, and 1 the half at vertex 1.
    EXPECT_EQ(cornersOf(tin, 0), (Corners{0, 3, 2}));
    EXPECT_EQ(cornersOf(tin, 1), (Corners{3, 1, 2}));
    EXPECT_EQ((Ids{left.attrindex, left.flags}), (Ids{77, 0}));
    EXPECT_EQ((Ids{left.normal[1], left.child[3], left.tstrip, TIN_GetEdge(tin, 0)->split}),
              Ids(4, nil));
    EXPECT_FALSE(TIN_IsTStripped(tin));
    EXPECT_EQ(TIN_MaxTStripId(tin), -1);
}

TEST(Edits, AFlipIsRefusedOnTheHullOnAConstraintAndWithoutAConvexQuadrilateral) {
    const Network convex = kite({2, 1, 0});
    EXPECT_FALSE(TIN_RotateEdge(convex, 1));
    // The same kite flips in the test above, so here the constraint alone can cause the refusal.
    TIN_GetEdge(convex, 0)->flags |= TIN_EDGE_CONSTRAINED;
    EXPECT_FALSE(TIN_RotateEdge(convex, 0));
    // The new diagonal from (2, -1) to (x, 1) crosses the old edge's line at (2 + x) / 2, which
    // must lie strictly between 0 and 4. These give 4, 5.5 and 0: through an end, outside, and
    // through the other end.
    for (const double x : {6.0, 9.0, -2.0}) EXPECT_FALSE(TIN_RotateEdge(kite({x, 1, 0}), 0)) << x;
}

TEST(Edits, ATriangleSplitsOnlyWhileLiveAndAtAVertexWellInside) {
    const Network tin = kite({2, 1, 0});
    EXPECT_FALSE(TIN_SplitTri(tin, 0, 2));
    // Outside, on the edge, and inside but too close to it. The last is half the height accepted
    // below, so the two pin the limit from both sides.
    for (const double y : {-0.5, 0.0, 0x1p-24}) {
        EXPECT_FALSE(TIN_SplitTri(tin, 0, TIN_DefineVertexXYZ(tin, 2, y, 0))) << y;
    }
    TIN_DeleteTri(tin, 1);
    // This point is well inside triangle 1, so only the deletion can make the split fail.
    EXPECT_FALSE(TIN_SplitTri(tin, 1, TIN_DefineVertexXYZ(tin, 2, -0.5, 0)));

    const TIN_Id v = TIN_DefineVertexXYZ(tin, 2, 0x1p-23, 0);
    ASSERT_TRUE(TIN_SplitTri(tin, 0, v));
    EXPECT_EQ(cornersOf(tin, 0), (Corners{0, 1, v}));
    // The new triangles get ids 2 and 3; the deleted triangle 1 does not give up its id before
    // compression.
    EXPECT_EQ(cornersOf(tin, 2), (Corners{1, 2, v}));
    EXPECT_EQ(cornersOf(tin, 3), (Corners{2, 0, v}));
}

TEST(Edits, BothHalvesOfASplitEdgeKeepItsFlags) {
    const Network tin = kite({2, 1, 0});
    TIN_GetEdge(tin, 0)->flags = TIN_EDGE_CONSTRAINED;
    const TIN_Id v = TIN_DefineVertexXYZ(tin, 1, 0, 0);
    // Edge 0 keeps the half at its first end and the returned id names the other. Likewise
    // triangles 0 and 1 stay at vertex 0, while 2 and 3 are new.
    const TIN_Id half = TIN_SplitEdge(tin, 0, v);
    EXPECT_EQ(TIN_FindEdge(tin, 0, v), 0u);
    EXPECT_EQ(TIN_FindEdge(tin, v, 1), half);
    for (const TIN_Id id : {0u, half}) EXPECT_EQ(TIN_GetEdge(tin, id)->flags, TIN_EDGE_CONSTRAINED);
    const Corners expected[] = {{0, v, 2}, {0, 3, v}, {v, 1, 2}, {v, 3, 1}};
    for (TIN_Id id = 0; id < 4; ++id) EXPECT_EQ(cornersOf(tin, id), expected[id]);
}

TEST(Edits, CompressionMovesTheHighestElementsIntoTheLowestHoles) {
    const Network tin = grid(3, 1);
    ASSERT_EQ(TIN_FindTri(tin, 0, 1, 5), 1u);
    TIN_DeleteTri(tin, 5);
    // Edge 1 is the diagonal of cell 0, so deleting it takes triangles 0 and 1 along. Deleting
    // triangle 5 a second time must not list it twice.
    TIN_DeleteEdge(tin, 1);
    TIN_DeleteTri(tin, 5);
    EXPECT_EQ(idsIn(*TIN_DeletedTris(tin)), (Ids{5, 0, 1}));
    EXPECT_EQ(TIN_FindTri(tin, 0, 1, 5), nil);
    EXPECT_EQ(TIN_FindEdge(tin, 0, 5), nil);

    IdList edgeMap, triMap;
    TIN_CompressTin(tin, &edgeMap, &triMap);
    // Maps run from old id to new, nil for deleted. Triangle 4 fills hole 0 and 3 fills hole 1,
    // while 2 stays. Among the edges only 12 moves, into hole 1, since deleting triangle 5 left
    // its edges alive.
    EXPECT_EQ(idsIn(triMap), (Ids{nil, nil, 2, 1, 0, nil}));
    EXPECT_EQ(idsIn(edgeMap), (Ids{0, nil, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1}));
    EXPECT_EQ(TIN_NumTris(tin), 3u);
    EXPECT_TRUE(isSound(tin));
}

TEST(Edits, RandomEditsLeaveTheNetworkSoundAndLoseOnlyWhatTheyDelete) {
    const Network tin = roughGrid(5, 1);
    std::mt19937 random(2);
    double area = 25;
    // Must run before the deletion, while the triangle still counts. Skipping nil and deleted ids
    // keeps an area from being taken off twice.
    const auto deduct = [&](TIN_Id triId) {
        if (triId != nil && !(TIN_GetTri(tin, triId)->flags & TIN_TRI_DELETED)) {
            area -= areaOf(tin, triId);
        }
    };
    for (int step = 0; step < 400; ++step) {
        const TIN_Id edgeId = random() % TIN_NumEdges(tin), triId = random() % TIN_NumTris(tin);
        const TIN_Edge edge = *TIN_GetEdge(tin, edgeId);
        const unsigned choice = random() % 20;
        if (choice < 8) {
            // Refusals are welcome here: a flip or split, done or refused, must leave the area as
            // it was.
            TIN_RotateEdge(tin, edgeId);
        } else if (choice < 12) {
            TIN_SplitTri(tin, triId, defineMean(tin, cornersOf(tin, triId)));
        } else if (choice < 15) {
            const TIN_Id middle = defineMean(tin, edge.vert);
            if (!(edge.flags & TIN_EDGE_DELETED)) TIN_SplitEdge(tin, edgeId, middle);
        } else if (choice < 17) {
            deduct(triId);
            TIN_DeleteTri(tin, triId);
        } else if (choice < 19) {
            for (const TIN_Id side : edge.tri) deduct(side);
            TIN_DeleteEdge(tin, edgeId);
        } else {
            TIN_CompressTin(tin, nullptr, nullptr);
            ASSERT_TRUE(TIN_DeletedEdges(tin)->isEmpty() && TIN_DeletedTris(tin)->isEmpty());
        }
        ASSERT_TRUE(isSound(tin)) << "step " << step << ", choice " << choice;
        ASSERT_NEAR(liveArea(tin), area, 1e-9);
    }
}

TEST(Delaunay, EveryFreeEdgePassesTheEmptyCircleTestAndTheAreaStays) {
    for (unsigned seed = 0; seed < 4; ++seed) {
        const Network tin = roughGrid(8, seed);
        // `at` throws if no edge is bad, so the test cannot pass without a constrained edge that
        // would otherwise be flipped.
        const TIN_Id constrained = badEdges(tin).at(0);
        TIN_GetEdge(tin, constrained)->flags |= TIN_EDGE_CONSTRAINED;
        const Network before(TIN_CopyTin(tin, 1));

        IdList flipped;
        TIN_EnforceDelaunayConstraints(tin, nullptr, &flipped, nullptr);
        EXPECT_EQ(badEdges(tin), Ids{});
        EXPECT_NEAR(liveArea(tin), 64, 1e-9);
        EXPECT_TRUE(isSound(tin));

        EXPECT_EQ(std::count(flipped.begin(), flipped.end(), constrained), 0);
        for (TIN_Id id = 0; id < TIN_NumEdges(tin); ++id) {
            const auto [a, b] = TIN_GetEdge(before, id)->vert;
            const auto times = std::count(flipped.begin(), flipped.end(), id);
            // An edge is listed at most once, however often it flips, and one that is not listed
            // must still join its old ends under its old id.
            EXPECT_TRUE(times == 1 || (times == 0 && TIN_FindEdge(tin, a, b) == id)) << id;
        }
    }
}

TEST(Delaunay, PointsOnOneCircleAreLeftAlone) {
    IdList flipped;
    Progress progress;
    TIN_EnforceDelaunayConstraints(grid(1, 1), nullptr, &flipped, &progress);
    EXPECT_TRUE(flipped.isEmpty());
    // Five edges are checked, and the figures between 0 and 100 match 98 * i / 5 rounded down: 19,
    // 39, 58, 78.
    EXPECT_EQ(progress.seen, (std::vector{0, 19, 39, 58, 78, 100}));
}

TEST(Delaunay, TheCallersListsMayHoldNilsAndRepeats) {
    const Network tin = kite({2, 1, 0});
    // Edge 1 is on the hull, so this run flips nothing and the bad diagonal, edge 0, remains.
    IdList toCheck({1, nil, 1}), flipped({0, nil});
    Progress progress;
    TIN_EnforceDelaunayConstraints(tin, &toCheck, &flipped, &progress);
    EXPECT_EQ(progress.seen, (std::vector{0, 49, 100}));  // two steps, not three
    EXPECT_TRUE(toCheck.isEmpty());
    EXPECT_EQ(badEdges(tin), Ids{0});

    IdList withDiagonal({0, nil, 0});
    TIN_EnforceDelaunayConstraints(tin, &withDiagonal, &flipped, nullptr);
    // The one flip is appended to what the caller already had, even though 0 was there before.
    EXPECT_EQ(idsIn(flipped), (Ids{0, nil, 0}));
    EXPECT_TRUE(isSound(tin));
}

TEST(Delaunay, AStoppedRunCanBeTakenUpAgain) {
    const Network tin = roughGrid(8, 5);
    // Only the edges bad at the start are listed; those that flips spoil later are left to the
    // call to find.
    IdList toCheck(badEdges(tin));
    Progress progress(40);
    TIN_EnforceDelaunayConstraints(tin, &toCheck, nullptr, &progress);
    EXPECT_NE(badEdges(tin), Ids{});
    EXPECT_TRUE(isSound(tin));
    // The flag must be set after an early stop too, not just after a full run.
    EXPECT_TRUE(tin->flags & TIN_KEEP_EDGES_SORTED);

    // The list still holds the work left by the stopped run, so passing it again finishes the job.
    TIN_EnforceDelaunayConstraints(tin, &toCheck, nullptr, nullptr);
    EXPECT_EQ(badEdges(tin), Ids{});
}

}  // namespace
