// Making, copying and freeing networks, and defining what is in them.
#include <algorithm>
#include <cstdlib>

#include "network.h"
#include "support/countingMemoryMgr.h"
#include "wvessential/wvexception.h"
#include "wvtin/tinnode.h"

namespace {

TEST(Tin, VerticesMergeByXAndYAndOnlyEdgesWidenTheBox) {
    const Network tin(TIN_NewTin(nullptr, nullptr, nullptr, 0.01));
    EXPECT_EQ(TIN_DefineVertexXYZ(tin, 1, 2, 3), 0u);
    // Within the tolerance of 0.01 the height plays no part. The first vertex is kept as it was,
    // so the box below ends at z = 3 and 6, not at 99.
    EXPECT_EQ(TIN_DefineVertexXYZ(tin, 1.001, 2, 99), 0u);
    EXPECT_EQ(TIN_DefineVertexXYZ(tin, -4, 5, 6), 1u);
    // No edge ever uses this vertex, so it must stay out of the box.
    EXPECT_EQ(TIN_DefineVertexXYZ(tin, 100, 100, 100), 2u);
    G3D_Mbr box;
    EXPECT_TRUE(G3D_MbrIsNil(TIN_Get3DMbr(tin, &box)));

    EXPECT_EQ(TIN_DefineEdge(tin, 1, 0), 0u);
    EXPECT_EQ(TIN_DefineEdge(tin, 0, 1), 0u);
    EXPECT_EQ(TIN_FindEdge(tin, 0, 2), nil);
    EXPECT_EQ(TIN_FindEdge(tin, 1, 1), nil);
    const G3D_Mbr expectedBox{{-4, 1}, {2, 5}, {3, 6}};
    EXPECT_TRUE(G3D_EqualMbrs(TIN_Get3DMbr(tin, &box), &expectedBox));
    G2D_Mbr rectangle;
    const G2D_Mbr expectedRectangle{{-4, 1}, {2, 5}};
    EXPECT_TRUE(G2D_EqualMbrs(TIN_Get2DMbr(tin, &rectangle), &expectedRectangle));
}

TEST(Tin, MorphTargetsAreOptionalAndCanBeReset) {
    const Network tin = grid(2, 2);
    const G3D_Pt target{7, 8, 9};
    // Morph targets have a table and numbering of their own: the first one gets 0 although nine
    // vertices exist already.
    EXPECT_EQ(TIN_DefineMorphVertex(tin, 5, &target), 0u);
    EXPECT_EQ(TIN_GetMorphVertex(tin, 5)->z, 9);
    EXPECT_EQ(TIN_GetMorphVertexId(tin, 4), nil);
    EXPECT_EQ(TIN_GetMorphVertex(tin, 8), nullptr);

    TIN_Tri& tri = *TIN_GetTri(tin, 3);
    // One normal goes into three places to show what a reset clears: the morph normal and the face
    // normal go, the corner's ordinary normal stays.
    tri.normal[2] = tri.morphnormal[2] = tri.facenormal = TIN_DefineNormal(tin, &target);
    TIN_ResetMorphVerticesAndNormals(tin);
    EXPECT_EQ(TIN_GetMorphVertex(tin, 5), nullptr);
    EXPECT_EQ(TIN_GetNormal(tin, tri.morphnormal[2]), nullptr);
    EXPECT_EQ(TIN_GetNormal(tin, tri.facenormal), nullptr);
    EXPECT_EQ(TIN_GetNormal(tin, tri.normal[2])->x, 7);
    // Getting 0 again shows that the reset emptied the table of targets, not just the references
    // to it.
    EXPECT_EQ(TIN_DefineMorphVertex(tin, 5, TIN_GetVertex(tin, 0)), 0u);
}

TEST(Tin, MorphTargetsMergeWithinTheToleranceOfASharedVertexTable) {
    const Network first(TIN_NewTin(nullptr, nullptr, nullptr, 0.01));
    // The second network asks for a tolerance of 0.0 but takes over a table made with 0.01, and
    // the table's value decides: 1.001 merges with 1.
    const Network second(TIN_NewTin(nullptr, TIN_GetVertexTable(first), nullptr, 0.0));
    for (const G3D_Pt target : {G3D_Pt{1, 2, 3}, G3D_Pt{1.001, 2, 99}}) {
        EXPECT_EQ(TIN_DefineMorphVertex(second, 0, &target), 0u);
    }
}

TEST(Tin, ACopyIsIndependentButForTheTablesThatItShares) {
    for (const int share : {0, 1}) {
        const Network tin = grid(2, 2);
        const G3D_Pt target{7, 8, 9};
        int datum = 0;
        TIN_DefineMorphVertex(tin, 1, &target);
        TIN_DefineNormal(tin, &target);
        WVDICT_Define(TIN_UserDictionary(tin), 42, &datum);
        const int nextStrip = TIN_ReconstructTStrips(tin, 10, nullptr);
        {
            const Network copy(TIN_CopyTin(tin, share));
            EXPECT_EQ(TIN_GetMorphVertex(copy, 1)->y, 8);
            EXPECT_EQ(TIN_NumNormals(copy), 1u);
            EXPECT_TRUE(G3D_EqualMbrs(&copy->mbr, &tin->mbr));
            // The dictionaries hold pointers, so the copy refers to the same datum rather than to
            // a duplicate.
            EXPECT_EQ(WVDICT_ValueForKey(TIN_UserDictionary(copy), 42), &datum);
            EXPECT_TRUE(TIN_IsTStripped(copy));
            EXPECT_EQ(TIN_MaxTStripId(copy), nextStrip);
            EXPECT_EQ(TIN_GetNormalTable(copy) == TIN_GetNormalTable(tin), share);
            // The point lies in triangle 0, above the diagonal of the first cell. Defining it adds
            // to the copy's vertex table, so with shared tables the original counts 10 vertices
            // afterwards, though its own 8 triangles stay as they were.
            EXPECT_TRUE(TIN_SplitTri(copy, 0, TIN_DefineVertexXYZ(copy, 0.2, 0.7, 0)));
            EXPECT_TRUE(isSound(copy));
        }
        EXPECT_EQ(TIN_NumVertices(tin), share ? 10u : 9u);
        EXPECT_EQ(TIN_NumTris(tin), 8u);
        EXPECT_TRUE(isSound(tin));
    }
}

TEST(Tin, EveryBlockGoesBackToTheManagerEvenWhenARaiseEndsTheWork) {
    support::CountingMemoryMgr heap;
    TIN_Tin* first = TIN_NewTin(&heap, nullptr, nullptr, 0.0);
    TIN_BeCopyOfTin(first, roughGrid(4, 1));
    TIN_TinArray* levels = TIN_TinArrayNew(&heap);
    // The cast gives all three items one type, which the braced list needs. The array may hold a
    // null level, and the last level shares its tables with the first, so freeing must cope with
    // both.
    for (TIN_Tin* level : {first, static_cast<TIN_Tin*>(nullptr), TIN_CopyTin(first, 1)}) {
        TIN_TinArrayAppend(levels, level);
    }

    Progress refusing(25);
    // Here a reporter that refuses to go on causes a raise with code 1, whereas the strip
    // functions return -1.
    EXPECT_EQ(wv::attempt([&] { TIN_ComputeNormals(first, &refusing); }), 1);
    EXPECT_STREQ(_wvexcp_desc, "tinerr_abort");

    WVRPT_Reporter raising{};
    raising.report = [](WVRPT_Reporter* reporter) {
        // This raise comes from within the callback, so it cuts through the running function,
        // which must still release its working memory.
        if (reporter->percent > 20) wv::raise(7, "cancelled");
        return 1;
    };
    EXPECT_EQ(wv::attempt([&] { TIN_GenerateTStrips(first, 0, &raising); }), 7);
    EXPECT_EQ(
        wv::attempt([&] { TIN_EnforceDelaunayConstraints(first, nullptr, nullptr, &raising); }), 7);
    EXPECT_TRUE(isSound(first));

    // Freeing the array also frees the networks in it, so the first one must not be freed
    // separately.
    TIN_FreeTinArray(levels);
    EXPECT_EQ(heap.liveBlocks, 0);
}

TEST(Tin, NoneIsMadeWhenAnyOfItsRecordsCannotBe) {
    // Every allowance from 0 to 5 is too small for a network, and whatever was obtained before the
    // failure has to be given back.
    for (int budget = 0; budget < 6; ++budget) {
        support::CountingMemoryMgr heap;
        heap.allowance = budget;
        EXPECT_EQ(TIN_NewTin(&heap, nullptr, nullptr, 0.0), nullptr);
        EXPECT_EQ(heap.liveBlocks, 0);
    }
}

TEST(Topology, ATriangleIsStoredCounterClockwiseAndFoundInAnyOrder) {
    const Network tin;
    EXPECT_EQ(TIN_FindTri(tin, 0, 1, 2), nil);
    const G3D_Pt a{0, 0, 0}, b{0, 1, 0}, c{1, 0, 0}, inLine{2, 0, 0};
    // The points a, b, c run clockwise, so the last two corners are swapped: 0, 1, 2 is stored as
    // 0, 2, 1.
    EXPECT_EQ(cornersOf(tin, TIN_DefineTriViaPts(tin, &a, &b, &c)), (Corners{0, 2, 1}));
    // The permutations run in ascending order, so the key must start sorted for the loop to reach
    // all six.
    Corners key{0, 1, 2};
    do {
        EXPECT_EQ(TIN_FindTri(tin, key[0], key[1], key[2]), 0u);
    } while (std::next_permutation(key.begin(), key.end()));

    // Points in line have no turn to correct, so these corners keep the order in which they were
    // given.
    EXPECT_EQ(cornersOf(tin, TIN_DefineTriViaPts(tin, &a, &inLine, &c)), (Corners{0, 3, 2}));
    EXPECT_EQ(TIN_FindTri(tin, 3, 2, 0), 1u);
    EXPECT_EQ(TIN_FindTri(tin, 1, 2, 3), nil);
}

TEST(Topology, ASecondTriangleOnOneSideOfAnEdgeRaises) {
    const Network tin({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    // The same triangle again, started from another corner, so that a different edge is the first
    // to object. Edge 2 runs from 0 to 2, which puts the triangle on its right.
    EXPECT_EQ(wv::attempt([&] { TIN_DefineTri(tin, 1, 2, 0); }), 2);
    EXPECT_STREQ(_wvexcp_desc, "tin topology error: edge 1 has two left tris (0 & 1)\n");
    EXPECT_EQ(wv::attempt([&] { TIN_DefineTri(tin, 2, 0, 1); }), 2);
    EXPECT_STREQ(_wvexcp_desc, "tin topology error: edge 2 has two right tris (0 & 2)\n");
    // Both rejected triangles still take up a place in the array, but the edge keeps the triangle
    // it had first.
    EXPECT_EQ(TIN_NumTris(tin), 3u);
    EXPECT_EQ(TIN_GetEdge(tin, 1)->tri[TIN_LEFT_TRI], 0u);
}

// All that reading a terrain does, on points in line, on top of each other and too large to square.
TEST(Topology, NoCoordinatesAndNoTrianglesFailAnAssertion) {
    // The square of 1e155 overflows to infinity, as does the difference between 1e308 and -1e308,
    // while the square of 1e-300 becomes zero.
    const double values[] = {0, 1, 2, 1e-300, 1e308, -1e308, 1e155};
    std::srand(1);
    const auto value = [&] { return values[std::rand() % std::size(values)]; };
    for (int round = 0; round < 300; ++round) {
        const Network tin;
        // Counting vertices rather than draws matters, since a point that merges with an earlier
        // one adds none.
        while (TIN_NumVertices(tin) < 6) {
            // One value to a statement, so that every compiler draws the same points.
            const double z = value();
            const double y = value();
            const double x = value();
            TIN_DefineVertexXYZ(tin, x, y, z);
        }
        for (int i = 0; i < 12; ++i) {
            const TIN_Id a = std::rand() % 6, b = std::rand() % 6, c = std::rand() % 6;
            // Repeated corners fail an assertion in TIN_DefineTri, which would end the whole test
            // program.
            if (a == b || b == c || c == a) continue;
            (void)wv::attempt([&] { TIN_DefineTri(tin, a, b, c); });
            // This holds even after a raise, because the triangle is recorded all the same.
            EXPECT_NE(TIN_FindTri(tin, a, b, c), nil);
        }
        EXPECT_GE(TIN_ReconstructTStrips(tin, 0, nullptr), 0);
        for (const TIN_Tri& tri : tin->tris) EXPECT_NE(tri.tstrip, nil);
        TINND_FreeTinNodeList(TINND_NewTinNodeList(tin));
    }
}

TEST(TinDeathTest, MisuseFailsAnAssertion) {
    const Network tin = grid(1, 1);
    // The flag is set outside the death test because the statement inside runs in a child process,
    // which inherits it. Whatever the child does leaves this network unchanged for the next check.
    TIN_GetEdge(tin, 0)->flags |= TIN_EDGE_NOSPLIT;
    EXPECT_DEATH(TIN_SplitEdge(tin, 0, 1), "edge->flags.nosplit == 0");
    EXPECT_DEATH(TIN_DefineTri(tin, 0, 1, 1), "b!=c");
    EXPECT_DEATH(TIN_GetTri(tin, 2), "pos < array->length");
}

}  // namespace
