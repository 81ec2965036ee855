/*
 * Drives a ClipRingsNode by hand, with no scene or viewer. A frame is built by reset, then
 * addSpherePatchMesh for each piece, then complete, which publishes the rings as children of the
 * node. The tests read those children back through paramsOf, geoSetOf and cellsOf, and compare the
 * cells with a small map or with points worked out on the sphere. The last two tests cover the
 * limits on room, order and arguments.
 */
#include <functional>

#include "libkxspherepatch3/globalGrid.h"
#include "libkxspherepatch3/sphereFixture.h"

namespace spherepatch {
namespace {

using testing::ElementsAre;

/// Eight cells each way, over which s and t run from 0 to 1.
constexpr double lines[] = {0, 10, 20, 30, 40, 50, 60, 70, 80};
// The values are lon0, lat0, s0 and t0, then the opposite corner in the same order, so 10 degrees
// are 0.125 of the texture.
constexpr PatchArea square{0, 0, 0, 0, 80, 80, 1, 1};

class Rings : public SphereTest {
protected:
    // The node allows 4 rings, and the default room is far more than the 81 vertices of the
    // square.
    kx::Ref<ClipRingsNode> makeNode(int verts = 1000, int strips = 100, int indices = 1000) {
        return new ClipRingsNode(4, verts, strips, indices, texture.get(), nullptr);
    }

    static void add(ClipRingsNode& node, const PatchArea& piece) {
        // The sphere has radius 2 and is seen from {0, 0, 1}: a point p of the unit sphere is
        // stored as 2p - {0, 0, 1}.
        node.addSpherePatchMesh(piece, lines, lines, 2, {0, 0, 1});
    }

    /// The ring of each cell, a row to a word, from the south.
    static std::string ringMap(const ClipRingsNode& node, const PatchArea& piece) {
        const std::vector<Cell> cells = cellsOf(node);
        std::string map;
        for (double lat = 5; lat < 80; lat += 10) {
            for (double lon = 5; lon < 80; lon += 10) {
                for (const Cell& cell : cells) {
                    // A digit is added for each cell that holds the point, so a gap makes a word
                    // shorter than eight and an overlap makes it longer.
                    if (cell.holds({piece.sAt(lon), piece.tAt(lat)})) map += char('0' + cell.ring);
                }
            }
            map += ' ';
        }
        return map;
    }

    kx::Ref<kxTexture> texture = new kxTexture;
};

TEST_F(Rings, AreSquaresAboutTheCentreWhicheverWayTheTextureRuns) {
    for (const kxVec2d way : {kxVec2d{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}) {
        SCOPED_TRACE(testing::Message() << way.x << ' ' << way.y);
        const PatchArea piece{0, 0, 0, 0, 80, 80, way.x, way.y};
        const auto node = makeNode();
        // The centre turns with the texture and so stays at longitude 30, latitude 40. The first
        // ring reaches 0.125, or 10 degrees, and the second 0.25. The third takes whatever is
        // left, out to 1 - 0.375 = 0.625.
        node->reset(0.375 * way.x, 0.5 * way.y, 3, 0.125f, 2);
        add(*node, piece);
        node->complete(0);

        EXPECT_EQ(ringMap(*node, piece),
                  "22222222 22222222 21111222 21001222 21001222 21111222 22222222 22222222 ");
        std::vector<float> distances;
        for (const kxNode* ring : node->children()) {
            distances.push_back(paramsOf(ring).bboxMinDist);
            distances.push_back(paramsOf(ring).bboxMaxDist);
        }
        EXPECT_THAT(distances, ElementsAre(0, 0.125, 0.125, 0.25, 0.25, 0.625));
    }
}

TEST_F(Rings, APieceEndsOnTheChordsOfTheGridAndFacesOutward) {
    const auto node = makeNode();
    node->reset(0, 0, 1, 1, 2);
    add(*node, {12.5, 20, 0.25, 0.5, 20, 25, 0.75, 1});
    node->complete(0);

    const kxGeoSet& strip = geoSetOf(node->getChild(0));
    ASSERT_EQ(strip.getNumVerts(), 4);
    const auto west = [](double lat) {
        return pointOnSphere(10, lat) * 0.75 + pointOnSphere(20, lat) * 0.25;
    };
    const kxVec3d corners[] = {(west(20) + west(30)) / 2, west(20),
                               (pointOnSphere(20, 20) + pointOnSphere(20, 30)) / 2,
                               pointOnSphere(20, 20)};
    for (int i = 0; i < 4; ++i) {
        const auto corner = kxVec3::from(corners[i]);
        EXPECT_TRUE(support::isNear(strip.coords()[i], corner * 2 - kxVec3{0, 0, 1}, 1e-6f)) << i;
        EXPECT_TRUE(support::isNear(strip.normals()[i], corner, 1e-6f)) << i;
    }
    const Cell cell = cellsOf(*node).at(0);
    EXPECT_THAT((std::array{cell.low.x, cell.low.y, cell.high.x, cell.high.y}),
                testing::Pointwise(testing::DoubleEq(), {0.25, 0.5, 0.75, 1.0}));
    const auto p = strip.coords();
    // The first three vertices run north-west, south-west, north-east, which is anticlockwise seen
    // from outside.
    EXPECT_GT((p[1] - p[0]).cross(p[2] - p[0]).dot(strip.normals()[0]), 0);
}

TEST_F(Rings, EmptyOnesAreLeftOutAndTheOthersKeepTheirColours) {
    setVariable("_KXSPHEREPATCH_COLOR_RINGS", "0.75");
    const auto node = makeNode();
    // The first ring reaches 0.0625, or 5 degrees, from the centre. No whole cell of 10 degrees
    // fits in it, so it stays empty.
    node->reset(0.5, 0.5, 4, 0.0625f, 2);
    add(*node, square);
    node->complete(0);

    const kxVec4 blueGreenRed[] = {{0.25, 0.25, 1, 1}, {0.25, 1, 0.25, 1}, {1, 0.25, 0.25, 1}};
    ASSERT_EQ(node->getNumChildren(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(paramsOf(node->getChild(i)).childIndex, i);
        // childIndex counts the rings that are there, while ring and the colour still follow the
        // place in the full series.
        EXPECT_EQ(paramsOf(node->getChild(i)).ring, i + 1);
        EXPECT_EQ(geoSetOf(node->getChild(i)).colors()[0], blueGreenRed[i]);
    }
}

TEST_F(Rings, ThoseOfOneFrameStayWholeWhileTheNextIsBuilt) {
    const auto node = makeNode();
    node->reset(0.375, 0.5, 3, 0.125f, 2);
    add(*node, square);
    node->complete(0);
    const std::string published = ringMap(*node, square);

    node->reset(0, 0, 1, 1, 2);
    // These coordinates lie in 5..6, so if the new frame wrote over the published one, the points
    // of the map would no longer find their cells.
    add(*node, {0, 0, 5, 5, 80, 80, 6, 6});
    EXPECT_EQ(ringMap(*node, square), published);
}

TEST_F(Rings, WhatDoesNotFitIsRefusedBeforeItIsWritten) {
    // The square takes 81 vertices, and 8 strips of 18 indices.
    const struct {
        int verts, strips, indices;
        const char* failure;
    } cases[] = {
        {82, 8, 145, nullptr},
        {80, 8, 145, "nVerts + nVertsS*nVertsT <= maxNumVerts"},
        {81, 8, 145, "nVerts < maxNumVerts"},
        {82, 7, 145, "nStrips <= maxNumStripsPerRing"},
        {82, 8, 144, "ii < maxNumIndicesPerRing"},
        {82, 8, 1, "ii < maxNumIndicesPerRing"},
    };
    for (const auto& c : cases) {
        const auto node = makeNode(c.verts, c.strips, c.indices);
        node->reset(0, 0, 1, 1, 2);
        EXPECT_EQ(attempt([&] { add(*node, square); }), !c.failure);
        if (c.failure) expectFatal(c.failure, "clipringsnode");
    }
}

TEST_F(Rings, ACallOutOfOrderOrOutOfRangeIsAFatalError) {
    // 65536 is the most that 16-bit indices can address. The cases share this node and their order
    // matters: add and complete have to come before a reset succeeds, and the last case leaves a
    // frame open.
    const auto node = makeNode(65536);
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { makeNode(65537); }, "INRANGE(0 <, _maxNumVerts, <= (1<<16))"},
        {[&] { makeNode(10, 0); }, "_maxNumStripsPerRing > 0"},
        {[&] { add(*node, square); }, "curFluxData != NULL"},
        {[&] { node->complete(0); }, "curFluxData != NULL"},
        {[&] { node->reset(0, 0, 5, 1, 2); }, "INRANGE(1 <=, nRings, <= maxNumRings)"},
        {[&] { node->reset(0, 0, 1, 0, 2); }, "_smallestRingRadius > 0."},
        {[&] { node->reset(0, 0, 1, 1, 1); }, "_ringRadiusRatio > 1."},
        {[&] { node->reset(0, 0, 1, 1, 2), node->reset(0, 0, 1, 1, 2); }, "curFluxData == NULL"},
    };
    for (const auto& [call, failure] : cases) {
        EXPECT_FALSE(attempt(call));
        expectFatal(failure, "clipringsnode");
    }
}

}  // namespace
}  // namespace spherepatch
