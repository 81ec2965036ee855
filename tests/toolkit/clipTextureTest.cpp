/*
 * Tests clip textures in three parts: the text file that gives their sizes, the node that centres
 * them on the eye, and the arithmetic that picks their levels. The tests of the node call
 * kxuProcessClipCenters for each pipe before they run a frame, then read the centre from the
 * texture that belongs to the pipe. The level tests need no scene and compare plain numbers.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "kx/clipCenterNode.h"
#include "kx/clipLevels.h"
#include "kx/transforms.h"
#include "support/notices.h"
#include "support/scene.h"
#include "support/tempDir.h"

namespace {

using support::Scene;
using support::Viewer;
using Texel = kx::TexelPosition;

kx::Ref<kxClipTexture> loadClipTexture(const char* text) {
    // The folder goes when this function returns, so the texture must have all it needs from the
    // file by then. A refused file gives an empty reference.
    const support::TempDir dir;
    return kxdLoadClipTexture(dir.write("ground.ct", text).c_str());
}

Texel centerOf(const kxMPClipTexture* mp) {
    Texel center;
    mp->getCenter(&center.x, &center.y, &center.z);
    return center;
}

/// The texture has 1024 texels over x from 0 to 100, and 512 over y from 0 to 50.
kxuClipCenterNode* newCenterNode() {
    auto* generator = kxNewTGen(kxGetSharedArena());
    // Q is 100 everywhere and divides the others, so s is x / 100 and t is 2y / 100. The point
    // (25, 25) gives s 0.25 and t 0.5, which is texel 256 both ways.
    kxTGenPlane(generator, KxTexS, {1, 0, 0, 0});
    kxTGenPlane(generator, KxTexT, {0, 2, 0, 0});
    kxTGenPlane(generator, KxTexQ, {0, 0, 0, 100});
    auto* node = kxuNewTexGenClipCenterNode();
    // The temporary reference ends with this statement, so the node has to keep one of its own.
    kxuClipCenterNodeClipTexture(node, loadClipTexture("virtualSize 1024 512\nclipSize 64").get());
    kxuTexGenClipCenterNodeTexGen(node, generator);
    return node;
}

TEST(ClipTextureFile, GivesTheSizesAndFromThemTheLevels) {
    // Comments, blank lines, a carriage return, leading spaces, either order of the keys and a
    // missing last newline are all accepted. A single virtualSize counts for both s and t.
    const auto small = loadClipTexture("# ground\n\nclipSize 256 # texels\r\n virtualSize 32768");
    int s, t, r;
    small->getVirtualSize(&s, &t, &r);
    EXPECT_EQ((Texel{s, t, r}), (Texel{32768, 32768, 1}));
    EXPECT_EQ(small->getClipSize(), 256);
    // 32768 is 2 to the 15th, so halving it down to 1 gives 16 levels. The larger texture below
    // needs 17 and is virtual.
    EXPECT_EQ(small->getNumAllocatedLevels(), 16);
    EXPECT_FALSE(small->isVirtual());

    const auto large = loadClipTexture("virtualSize 65536\nclipSize 256\n");
    EXPECT_TRUE(large->isVirtual());
    // Each file lay in a folder of its own, so the names are made equal first, and the difference
    // must come from something else.
    large->setName(small->getName());
    EXPECT_NE(kxCompare(small.get(), large.get()), 0);
    large->copy(small.get());
    EXPECT_EQ(kxCompare(small.get(), large.get()), 0);
}

TEST(ClipTextureFile, AnythingElseIsRefusedWithItsReason) {
    // 1000 is no power of two. As 32-bit patterns, -2147483648 has a single bit set and 4294967296
    // wraps to 0, so the range has to be checked as well as the bits.
    const std::pair<const char*, const char*> cases[] = {
        {"virtualSize 1024\n", "needs a virtualSize and a clipSize"},
        {"clipSize 64\nvirtualSize 1000\n", "line 2"},
        {"virtualSize -2147483648\n", "line 1"},
        {"virtualSize 4294967296\n", "line 1"},
        {"virtualSize 64 64 64\n", "line 1"},
        {"clipSize 64x\n", "line 1"},
        {"size 64\n", "line 1"},
    };
    for (const auto& [text, reason] : cases) {
        const support::Notices notices;
        EXPECT_FALSE(loadClipTexture(text)) << text;
        EXPECT_TRUE(notices.contains(reason)) << notices.text();
    }
    const support::Notices notices;
    EXPECT_FALSE(kxdLoadClipTexture("nowhere.ct"));
    EXPECT_TRUE(notices.contains("nowhere.ct: cannot be read"));
}

TEST(ClipCenterNode, CentresOnTheEyeInItsOwnCoordinatesAndWithinTheTexture) {
    auto* node = newCenterNode();
    auto* root = new kxSCS(kxMatrix::translation(1000, 0, 0));
    root->addChild(node);
    const Scene scene(root);
    Viewer viewer(root);
    kxuProcessClipCenters(root, viewer.pipe());

    // The root moves the node by 1000, so an eye at x 1025 is at 25 for the texture. The second
    // eye is past one edge in s and below 0 in t, and is held at 1024 and 0; a NaN gives 0.
    const std::pair<kxVec3, Texel> cases[] = {
        {{1025, 25, 7}, {256, 256, 0}},
        {{2000, -5, 0}, {1024, 0, 0}},
        {{NAN, NAN, 0}, {0, 0, 0}},
    };
    for (const auto& [eye, center] : cases) {
        viewer.moveEye(eye);
        viewer.runFrames(1);
        EXPECT_EQ(centerOf(node->getMPClipTexture()), center);
    }
}

TEST(MPClipTexture, PipesShareTheCentreAndTheLimitsButNotWhatIsApplied) {
    // Counted outside the block, so that the scene and both viewers are gone when the last line
    // compares.
    const auto allocations = kxGetNumAllocations();
    {
        kxuClipCenterNode* node = newCenterNode();
        const Scene scene(node);
        const Viewer first(node, {50, 0, 0}), second(node, {50, 0, 0});
        // The first pipe comes twice, and the second visit must not add another texture. Being
        // processed first also makes its texture the master.
        for (const Viewer* viewer : {&first, &second, &first}) {
            kxuProcessClipCenters(node, viewer->pipe());
            ASSERT_EQ(kxGetNumMPClipTextures(viewer->pipe()), 1);
        }
        kxMPClipTexture* master = kxGetMPClipTexture(first.pipe(), 0);
        kxMPClipTexture* slave = kxGetMPClipTexture(second.pipe(), 0);
        EXPECT_EQ(node->getMPClipTexture(), master);
        EXPECT_EQ(slave->getMaster(), master);
        master->setLimits({.LODOffset = {3, 4}});
        int highest;
        slave->getLODOffsetLimit(nullptr, &highest);
        EXPECT_EQ(highest, 4);

        // A width of its own lets the callback leave a different mark in each pipe.
        second.channel()->width = 7;
        const kxNodeTravFunc applyWidth = [](kxTraverser* traverser, void*) {
            auto* texture = kx::cast<kxuClipCenterNode>(traverser->getNode())->getClipTexture();
            int s;
            // Applies a wrong centre first: the current centre must still read 512, from the eye
            // at x 50, because applying does not change it.
            texture->applyCenter(1, 1, 1);
            texture->getCurCenter(&s, nullptr, nullptr);
            texture->applyCenter(s, traverser->getChan()->width, 0);
            return 0;
        };
        node->setTravFuncs(KxTraversalCull, applyWidth, nullptr);
        kxFrame();
        EXPECT_EQ(master->applied.center, (Texel{512, 1024, 0}));
        EXPECT_EQ(slave->applied.center, (Texel{512, 7, 0}));
        // The shared centre still has 0 in t, though each pipe applied its own width there.
        EXPECT_EQ(centerOf(slave), (Texel{512, 0, 0}));
    }
    EXPECT_EQ(kxGetNumAllocations(), allocations);
}

TEST(ClipLevels, TheFinestLevelHasOneTexelToAPixel) {
    // The larger pixel count decides: 500 pixels over half of the texture ask for 1000 texels,
    // while 100 would ask for 200.
    kxFrustum frustum;
    frustum.settings = {-1, 1, -1, 1, 2, 100};
    // From 4 away the view is 4 wide, which is half of the texture.
    EXPECT_FLOAT_EQ(kxuCalcSizeFinestMipLOD(&frustum, 100, 500, 4, 0.125f, 1 << 20), 1000);
    // At distance 0 the quotient has no bound and the last argument caps it. Far away it falls
    // towards 0, and the result stops at 1.
    EXPECT_FLOAT_EQ(kxuCalcSizeFinestMipLOD(&frustum, 100, 500, 0, 0.125f, 1 << 20), 1 << 20);
    EXPECT_FLOAT_EQ(kxuCalcSizeFinestMipLOD(&frustum, 100, 500, 1e9f, 0.125f, 1 << 20), 1);
}

TEST(ClipLevels, SpanTheGeometryWithinTheLimits) {
    using Levels = std::tuple<int, int, float, float>;
    // Except in the limited row, the last LOD is offset + levels - 1, as in 4 + 11 - 1 = 14. At
    // most 16 levels fit: a tradeoff of 1 raises the offset to 10 to reach level 25, a tradeoff of
    // 0 stays at 0 and ends at 15. Values that are not numbers give the same result as the first
    // row.
    const struct {
        const char* what;
        float wanted, loaded, nearTexels, farTexels, tradeoff;
        kxVirtualClipTexLimits limits;
        Levels expected;
    } cases[] = {
        {"at the centre", 0, 0, 0, 100, 1, {}, {0, 11, 0, 10}},
        {"seen from afar", 4.5f, 0, 0, 100, 1, {}, {4, 11, 4.5f, 14}},
        {"still paging", 0, 2, 0, 100, 1, {}, {2, 11, 2, 12}},
        {"beyond the reach of level 3", 0, 0, 4000, 16384, 1, {}, {4, 12, 4, 15}},
        {"too deep, kept whole", 0, 0, 0, 1 << 24, 1, {}, {10, 16, 10, 25}},
        {"too deep, kept sharp", 0, 0, 0, 1 << 24, 0, {}, {0, 16, 0, 15}},
        {"limited", 0, 0, 0, 100, 1, {{3, 5}, {2, 4}, {6, 7}, {1, 7.5f}}, {5, 4, 6, 7.5f}},
        {"not numbers", NAN, NAN, NAN, NAN, NAN, {}, {0, 11, 0, 10}},
    };
    for (const auto& c : cases) {
        // A power of two, so dividing by it is exact and the results can be compared without a
        // tolerance.
        constexpr float size = 1 << 25;
        Levels levels;
        // The names refer to the parts of the tuple, so the call below fills levels itself.
        auto& [offset, effective, minLOD, maxLOD] = levels;
        kxuCalcVirtualClipTexParams(26, 1024, 16, c.wanted, c.loaded, 25, c.nearTexels / size,
                                    c.farTexels / size, c.tradeoff, &c.limits, &offset, &effective,
                                    &minLOD, &maxLOD);
        EXPECT_EQ(levels, c.expected) << c.what;
    }
}

}  // namespace
