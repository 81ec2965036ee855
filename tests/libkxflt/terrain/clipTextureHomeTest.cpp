/*
 * Checks where a load puts the node that centres a clip texture, and which texel a viewing
 * position is turned into. The fixture fills one file with a clip texture and a mapping; a test
 * adds hierarchy and textured faces to it, loads it through the database and searches the scene
 * for centre nodes. The modes decide during the load whether such a node is made, so they have to
 * be set before it. Two tests then call the search and the centring directly, on a scene that is
 * already loaded.
 */
#include <gmock/gmock.h>

#include "kx/clipCenterNode.h"
#include "libkxflt/fltStates.h"
#include "libkxflt/terrain/kxdTerrain.h"
#include "support/spherePatchFile.h"

namespace {

using namespace support;
using testing::ElementsAre;

/// Texture 0 is a clip texture, and mapping 0 spreads it over a square of 64.
class ClipTextureHome : public testing::Test {
protected:
    ClipTextureHome() {
        database.add("land.ct", clipTextureFile(1024, 256));
        database.add("land.ct.attr", FltTextureAttributes().bytes().str());
        file.texture(0, "land.ct");
        // The scale of 1/64 makes the texture coordinate x / 64, so x = 16 gives 0.25, which is
        // texel 256 of 1024.
        file.textureMapping(0, 1, {1 / 64.f, 0, 0, 0, 0, 1 / 64.f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    }

    // Leaves the file at the level where it was, so calls can be chained to add siblings. The
    // caller must have pushed a level first.
    FltFile& addUser() {
        return file.object().push().face(texturedTriangle, {.texture = 0, .texMap = 0}).pop();
    }

    // Reads the first clip texture of the pipe, so one must have been applied to the pipe before.
    static kx::TexelPosition centerIn(const kxPipe* pipe) {
        kx::TexelPosition center;
        kxGetMPClipTexture(pipe, 0)->getCenter(&center.x, &center.y, &center.z);
        return center;
    }

    // Without generators no centre node is made, as NeedsAGeneratorAndTheMode shows, so the
    // fixture turns them on for all tests.
    ScopedMode generators{flt::mode::textureMap, 1};
    FreshPalette palette;
    Database database;
    FltFile file;
};

TEST_F(ClipTextureHome, IsAboveTheLowestCommonAncestorOfAllUsers) {
    for (const int byIndex : {0, 1}) {
        const ScopedMode tables(flt::mode::gstateTables, byIndex);
        // Building the hierarchy appends to the file, so the bare palettes are kept here and put
        // back for the second pass.
        const FltFile palettes = file;
        file.push().triangleObject().group("land").push().triangleObject().group("west").push();
        addUser();
        addUser().pop();
        // The terrain uses the texture too and lies beside "west", not in it. That lifts the
        // common ancestor from "west", which holds both objects, to "land". The triangle objects
        // without the texture must not lift it further.
        file.terrain(makeTerrain(), {.attributes = {.texture = 0, .textureMapping = 0}});
        const Scene scene = database.load(file.pop().pop());
        file = palettes;

        const auto centers = scene.all<kxuClipCenterNode>();
        ASSERT_EQ(centers.size(), 1u) << scene.outline();
        EXPECT_THAT(std::vector(centers[0]->children().begin(), centers[0]->children().end()),
                    ElementsAre(scene.find("land")));

        Viewer viewer(scene.root(), {16, 48, 5});
        kxuProcessClipCenters(scene.root(), viewer.pipe());
        viewer.runFrames(1);
        // 16 / 64 * 1024 = 256 and 48 / 64 * 1024 = 768.
        EXPECT_EQ(centerIn(viewer.pipe()), (kx::TexelPosition{256, 768, 0}));
    }
}

TEST_F(ClipTextureHome, StandsInEveryParentOfASharedUser) {
    // Two replications and the original make three placements of one group, so the search meets
    // the same nodes three times.
    file.push().group().translate({5, 0, 0}).replicate(2).push();
    const Scene scene = database.load(addUser().pop().pop());
    const auto geodes = scene.all<kxGeode>();
    ASSERT_EQ(geodes.size(), 3u);
    // Three hits on one pointer: there is a single centre node, reached through each placement,
    // and it is the direct parent of the geode.
    EXPECT_THAT(scene.all<kxuClipCenterNode>(),
                testing::AllOf(testing::SizeIs(3), testing::Each(geodes[0]->getParent(0))));
}

TEST_F(ClipTextureHome, AFileCannotStackThemWithoutEndOrUseUpThoseOfALaterOne) {
    FltFile many = file;
    many.push().object().push();
    for (int i = 1; i <= 1001; ++i) {
        const auto shift = static_cast<float>(i);
        // A different shift gives each face its own mapping and so its own graphics state, each
        // wanting a centre node. The 1001st is one more than a file is granted.
        many.textureMapping(i, 1, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, shift, 0, 0, 1});
        many.face(texturedTriangle, {.texture = 0, .texMap = i});
    }
    const Notices notices;
    EXPECT_EQ(database.load(many.pop().pop()).all<kxuClipCenterNode>().size(), 1000u);

    file.push();
    // The limit starts again with each load: this file still gets its node after the other one
    // used up all 1000.
    EXPECT_EQ(database.load(addUser().pop()).all<kxuClipCenterNode>().size(), 1u);
    EXPECT_EQ(notices.count("the first 1000 graphics states only"), 1);
}

TEST_F(ClipTextureHome, NeedsAGeneratorAndTheMode) {
    file.push();
    addUser().pop();
    {
        const ScopedMode off(flt::mode::centerClipTex, 0);
        EXPECT_TRUE(database.load(file).all<kxuClipCenterNode>().empty());
    }
    const ScopedMode noGenerators(flt::mode::textureMap, 0);
    const Notices notices;
    EXPECT_TRUE(database.load(file).all<kxuClipCenterNode>().empty());
    EXPECT_EQ(notices.count("  a kxTexGen is needed for clip texture centering"), 1);
    EXPECT_EQ(notices.count("land.ct not centered"), 1);
}

TEST_F(ClipTextureHome, IsNotPutAboveAnotherCentreNode) {
    file.push();
    const Scene scene = database.load(addUser().pop());
    kxuClipCenterNode* center = scene.all<kxuClipCenterNode>().at(0);
    // With a second child that uses the same state, the lowest common ancestor of the users is the
    // centre node itself.
    kxAddChild(center, kxClone(center->getChild(0), KxGraphDefault));
    kxList gstates;
    gstates.add(scene.geoSets().at(0)->getGState());
    // The state is listed twice, yet the notice below is expected once.
    gstates.add(gstates.get(0));

    const Notices notices(KxNotifyDebug);
    kxdFindClipTextureHome(scene.root(), &gstates);
    EXPECT_EQ(notices.count("already centering"), 1);
    EXPECT_EQ(notices.count("not centered"), 0);

    const kx::Ref texture = center->getClipTexture();
    // The node now centres a texture other than the one in the state, so it no longer serves as
    // its home and the texture is reported.
    center->setClipTexture(new kxClipTexture);
    kxdFindClipTextureHome(scene.root(), &gstates);
    EXPECT_EQ(notices.count("land.ct not centered"), 1);
}

TEST_F(ClipTextureHome, AnApplicationCanCentreWithoutOne) {
    const ScopedMode off(flt::mode::centerClipTex, 0);
    file.push();
    const Scene scene = database.load(addUser().pop());
    const kxGeoState* gstate = scene.geoSets().at(0)->getGState();
    const Viewer viewer(scene.root());
    auto* second = new kxChannel(viewer.pipe());

    const float inside[] = {16, 48, 5};
    // Without a graphics state the call does nothing, and no clip texture reaches the pipe.
    kxdDoClipTexture(second, nullptr, inside);
    EXPECT_EQ(kxGetNumMPClipTextures(viewer.pipe()), 0);
    kxdDoClipTexture(second, gstate, inside);
    EXPECT_EQ(centerIn(viewer.pipe()), (kx::TexelPosition{256, 768, 0}));

    const float outside[] = {-5, 500, 5};
    kxdDoClipTexture(viewer.channel(), gstate, outside);
    // Positions off the texture are clamped to its edges: -5 / 64 gives 0, and 500 / 64 gives the
    // full 1024.
    EXPECT_EQ(centerIn(viewer.pipe()), (kx::TexelPosition{0, 1024, 0}));
    EXPECT_EQ(kxGetNumMPClipTextures(viewer.pipe()), 1);
    // Still 1 after the call through the other channel: the channel that centred first keeps this
    // role.
    EXPECT_EQ(viewer.pipe()->incrementalStateChanNum, 1);
}

}  // namespace
