// Normals, node lists, and the triangles within a hull or a ring.
#include <cmath>

#include "network.h"
#include "wvtin/tinnode.h"
#include "wvtin/tinquery.h"

namespace {

void expectNormal(const TIN_Tin* tin, TIN_Id normalId, G3D_Pt expected) {
    EXPECT_NEAR(G3D_Distance(TIN_GetNormal(tin, normalId), &expected), 0, 1e-12);
}

TEST(Normals, ARidgeGetsTheMeanOfItsSlopesWhichATriangleWithoutAreaDoesNotSpoil) {
    // Vertex 0 lies on a ridge between slopes with unit normals (-h, 0, h) and (h, 0, h). Their
    // sum is (0, 0, 2h), which scales to (0, 0, 1). The third triangle meets vertex 0 too, but its
    // points are in line, so it adds only zeros.
    const Network tin({{0, 0, 0}, {0, 1, 0}, {-1, 0, -1}, {1, 0, -1}, {0, -1, 0}, {0, -2, 0}},
                      {{0, 1, 2}, {0, 3, 1}, {0, 4, 5}});
    Progress progress;
    EXPECT_EQ(TIN_ComputeNormals(tin, &progress), 1);
    // Progress goes in sixths cut down to whole percents: 100 / 6 gives 16 and 500 / 6 gives 83.
    EXPECT_EQ(progress.seen, (std::vector{0, 16, 33, 50, 66, 83, 100}));

    const TIN_Tri &west = tin->tris[0], &east = tin->tris[1];
    const double h = std::sqrt(0.5);
    expectNormal(tin, west.facenormal, {-h, 0, h});
    expectNormal(tin, east.facenormal, {h, 0, h});
    expectNormal(tin, tin->tris[2].facenormal, {0, 0, 0});
    expectNormal(tin, west.normal[0], {0, 0, 1});
    expectNormal(tin, west.normal[2], {-h, 0, h});
    EXPECT_EQ(west.normal[1], east.normal[2]);
}

TEST(Selection, AllElementsAreSelectedWithoutTouchingTheirOtherFlags) {
    const Network tin = grid(1, 1);
    TIN_DeleteEdge(tin, 0);
    // Any value but zero selects, hence the 2. Clearing comes second so that there is a bit to
    // clear. Deleting edge 0 took triangle 0 with it, and the top bit of both must survive each
    // pass.
    for (const int select : {2, 0}) {
        TIN_SelectAllTris(tin, select);
        TIN_SelectAllEdges(tin, select);
        EXPECT_EQ(tin->tris[0].flags, select ? 0xa0000000 : 0x80000000);
        EXPECT_EQ(tin->edges[0].flags, select ? 0x88000000 : 0x80000000);
        EXPECT_EQ(tin->edges[4].flags, select ? 0x08000000u : 0u);
    }
}

TEST(Hull, ItHoldsTheLiveTrianglesWhoseRectanglesAreCentredInIt) {
    const Network tin = grid(3, 3);
    // This triangle goes before the index is built, so its slot there is nil. Triangle 1 goes
    // afterwards, while the index still holds its rectangle, so the search has to check for
    // deletion itself.
    TIN_DeleteTri(tin, 17);
    G2D_SpatialIndex* index = TIN_SpatialIndexOfTris(tin);
    EXPECT_TRUE(G2D_MbrIsNil(&index->mbrs[17]));
    TIN_DeleteTri(tin, 1);
    // An L over three cells, which reaches past the middle of a fourth.
    const Ids hull{
        0, TIN_DefineVertexXYZ(tin, 2.7, 0, 0), TIN_DefineVertexXYZ(tin, 2.7, 1, 0), 5, 9, 8};
    IdList found;
    EXPECT_EQ(TIN_FindTrisEnclosedByHull(tin, hull.data(), 6, nullptr, &found), 7);
    EXPECT_EQ(idsIn(found), (Ids{0, 2, 3, 4, 5, 6, 7}));
    // Triangles 4 and 5 fill the cell from x = 2 to 3. Its middle, 2.5, is within the hull's 2.7,
    // so the search without an index takes them. Through the index they drop out, as their
    // rectangles reach beyond the hull's.
    EXPECT_EQ(TIN_FindTrisEnclosedByHull(tin, hull.data(), 6, index, &found), 5);
    EXPECT_EQ(sorted(idsIn(found)), (Ids{0, 2, 3, 6, 7}));
    EXPECT_EQ(TIN_FindTrisEnclosedByHull(tin, nullptr, 0, nullptr, &found), 0);
    EXPECT_TRUE(found.isEmpty());
    G2D_FreeSpatialIndex(index);
}

TEST(NodeList, TheLiveEdgesOfAVertexGoRoundItClockwise) {
    const Network tin = grid(2, 2);
    // Vertex 4 loses one of its six edges, and the round must close over the gap, going from 7
    // straight to 5.
    TIN_DeleteEdge(tin, TIN_FindEdge(tin, 4, 8));
    const TIN_Id unused = TIN_DefineVertexXYZ(tin, 9, 9, 0);
    TINND_NodeList* nodes = TINND_NewTinNodeList(tin);
    EXPECT_EQ(TINND_NumNodes(nodes), 10u);
    EXPECT_EQ(TINND_NumEdgesInNode(TINND_GetNode(nodes, unused)), 0u);

    const TIN_Id around[] = {1, 0, 3, 7, 5};
    const TINND_Node* centre = TINND_GetNode(nodes, 4);
    ASSERT_EQ(TINND_NumEdgesInNode(centre), 5u);
    for (int i = 0; i < 5; ++i) {
        const TIN_Id edge = TIN_FindEdge(tin, 4, around[i]);
        EXPECT_EQ(TINND_GetNodeEdgeId(centre, i), edge);
        EXPECT_EQ(TINND_NextEdgeClockwiseAboutVertex(nodes, 4, edge),
                  TIN_FindEdge(tin, 4, around[(i + 1) % 5]));
    }
    TINND_FreeTinNodeList(nodes);
}

TEST(Ring, ItEnclosesTheSameTrianglesHoweverItIsWalked) {
    // 12 13 14 15
    //  8  9 10 11
    //  4  5  6  7
    //  0  1  2  3
    const struct {
        const char* name;
        Ids vertices;
        // Cell n, counted along the rows, holds triangle 2n above its diagonal and 2n + 1 below
        // it, so the ring 5, 6, 10 encloses only triangle 9 of cell 4.
        Ids inside;
    } cases[] = {
        {"counter-clockwise", {5, 6, 10, 9}, {8, 9}},
        {"clockwise", {9, 10, 6, 5}, {8, 9}},
        {"a long barb", {5, 6, 7, 11, 7, 6, 10}, {9}},
        {"starting on a barb", {0, 5, 6, 10, 5}, {9}},
        {"a barb that hides a barb", {0, 1, 0, 5, 6, 10, 5}, {9}},
        {"a loop turned the other way",
         {0, 1, 2, 6, 10, 15, 11, 10, 9, 8, 4},
         {0, 1, 2, 3, 6, 7, 8, 9}},
        {"along the border", {0, 1, 2, 3, 7, 6, 5, 4}, {0, 1, 2, 3, 4, 5}},
        {"out and back", {5, 6}, {}},
        {"loops that cancel", {0, 1, 5, 10, 6, 5}, {}},
    };
    const Network tin = grid(3, 3);
    TINQ_Query* query = TINQ_NewTinQuery(nullptr);
    IdList found;
    const auto enclosedBy = [&](const Ids& vertices) {
        IdList ring;
        // The modulo closes the ring from the last vertex to the first, so {5, 6} yields the same
        // edge twice.
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            ring.append(TIN_FindEdge(tin, vertices[i], vertices[(i + 1) % vertices.size()]));
        }
        TINQ_FindTrisEnclosedByEdgeRing(tin, query, &ring, &found);
        return sorted(idsIn(found));
    };
    for (const auto& c : cases) EXPECT_EQ(enclosedBy(c.vertices), c.inside) << c.name;

    // A hole is border too, but only a ring that touches itself, as the last did, floods from
    // there.
    TIN_DeleteTri(tin, 8);
    EXPECT_EQ(enclosedBy({5, 6, 10, 9}), Ids{9});
    TINQ_FreeTinQuery(query);
}

}  // namespace
