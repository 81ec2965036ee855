/*
 * Builds small scenes by hand, lets kxuFixLODs correct them in place and reads the ranges and
 * transitions back from the same nodes. What counts is the combined scale of the transforms above
 * an LOD, applied to it once. Two tests go through the .lodfix loader instead, with a scene list
 * and with names that give no scene, and the last tries the bounded string search on its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kx/file.h"
#include "kx/selectors.h"
#include "kx/transforms.h"
#include "libkxlodfix/kxlodfix.h"
#include "support/fltFile.h"
#include "support/notices.h"
#include "support/scene.h"
#include "support/tempDir.h"

namespace {

using namespace support;
using testing::ElementsAre;

kxLOD* newLOD(std::initializer_list<float> ranges = {10}) {
    auto* const lod = new kxLOD;
    for (const float range : ranges) lod->setRange(lod->getNumRanges(), range);
    return lod;
}

kxGroup* above(kxGroup* parent, std::initializer_list<kxNode*> children) {
    for (kxNode* child : children) parent->addChild(child);
    return parent;
}

kxSCS* newScale(float factor) {
    return new kxSCS(kxMatrix::scale(factor, factor, factor));
}

Scene fixed(kxNode* root) {
    kxuFixLODs(root);
    return Scene(root);
}

TEST(LodFix, RangesGrowByTheMeanScaleOfTheTransformsAbove) {
    auto* const moving = new kxDCS;
    moving->setMat(kxMatrix::scale(4, 4, 4));
    // The mean is geometric and ignores signs: scales of 1, 1 and 8 give the cube root of 8, so 10
    // becomes 20, and -3, 3, 3 counts as 3. The root then halves each result, hence c.range / 2
    // below.
    const struct {
        kxGroup* transform;
        float range;
    } cases[] = {
        {newScale(2), 20},
        {new kxSCS(kxMatrix::scale(1, 1, 8)), 20},
        {new kxDoubleSCS(kxMatrix4d::scale(-3, 3, 3)), 30},
        {moving, 40},
        {new kxSCS(kxMatrix::rotation(30, 1, 2, 3) * kxMatrix::translation(7, 8, 9)), 10},
        {new kxGroup, 10},
    };
    kxSCS* const root = newScale(0.5f);
    for (const auto& c : cases) root->addChild(above(c.transform, {newLOD()}));
    const Scene scene = fixed(root);
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(kx::cast<kxLOD>(c.transform->getChild(0))->getRange(0), c.range / 2);
    }
}

TEST(LodFix, TransitionsAreScaledOrSuppliedAndEachChangeIsReported) {
    kxLOD* const lod = newLOD({0, 10, 25});
    lod->setTransition(0, 1.5f);
    const Notices notices(KxNotifyInfo);
    const Scene scene = fixed(above(newScale(2), {above(lod, {newLOD()})}));

    // Only transition 0 was set, so 1.5 doubles to 3. The two unset ones count as 1, become 2 and
    // are reported in brackets.
    EXPECT_THAT((std::array{lod->getTransition(0), lod->getTransition(1), lod->getTransition(2)}),
                ElementsAre(3, 2, 2));
    const auto heading = testing::MatchesRegex("Fixing LOD 0x.*: scaling by 2\n");
    EXPECT_THAT(
        notices.texts(),
        ElementsAre(heading, "  3 Ranges:", "    0 -> 0\n", "    10 -> 20\n", "    25 -> 50\n",
                    "  1 Transition:", "    1.5 -> 3\n", "    (1) -> 2\n", "    (1) -> 2\n",
                    heading, "  1 Range:", "    10 -> 20\n", "  0 Transitions:", "    (1) -> 2\n"));
}

TEST(LodFix, ASharedLodIsCorrectedOnceHoweverManyPathsLeadToIt) {
    kxLOD* const lod = newLOD();
    kxNode* shared = lod;
    // Sixty levels that each hold the same child twice make 2^60 paths, too many to walk one by
    // one. The path under scale 2 comes first and gives 20; the one under 5 must not multiply
    // again.
    for (int level = 0; level < 60; ++level) shared = above(new kxGroup, {shared, shared});
    const Scene scene =
        fixed(above(new kxGroup, {above(newScale(2), {shared}), above(newScale(5), {lod})}));
    EXPECT_EQ(lod->getRange(0), 20);
}

TEST(LodFix, AnyNumberOfNestedTransformsCounts) {
    kxLOD* const deep = newLOD();
    kxLOD* const after = newLOD();
    kxNode* chain = above(newScale(3), {deep});
    // Fifty doublings and fifty halvings cancel exactly, so deep gets 10 * 3 * 2 = 60. The LOD
    // after the chain shows that the scale is back at 2 once the chain is left.
    for (int level = 0; level < 100; ++level)
        chain = above(newScale(level % 2 ? 2 : 0.5f), {chain});
    const Scene scene = fixed(above(newScale(2), {chain, after}));
    EXPECT_EQ(deep->getRange(0), 60);
    EXPECT_EQ(after->getRange(0), 20);
}

TEST(LodFix, ASceneListsScaleReachesTheRangesOfItsModels) {
    const TempDir folder;
    kxFilePath(folder.path().c_str());
    folder.write("tree.flt",
                 FltFile().push().lod("near", 5, 100).push().triangleObject().pop().pop().bytes());
    folder.write("scene.kxs", "model tree.flt scale 3 3 3 model tree.flt");
    const Scene scene = Scene::load("scene.kxs.lodfix");
    kxFilePath(nullptr);

    std::vector<float> ranges;
    for (const kxLOD* lod : scene.all<kxLOD>()) {
        ranges.insert(ranges.end(), {lod->getRange(0), lod->getRange(1)});
    }
    EXPECT_THAT(ranges, ElementsAre(5, 100, 15, 300));
}

TEST(LodFix, OnlyABadNameGetsAMessageOfItsOwn) {
    // Without .lodfix the long names have 1024 and 1023 characters, and only the first of them is
    // reported as bad.
    const struct {
        std::string name;
        int messages;
    } cases[] = {
        {"terrain", 1},
        {std::string(1020, 'x') + ".3ds.lodfix", 1},
        {std::string(1019, 'x') + ".3ds.lodfix", 0},
    };
    for (const auto& c : cases) {
        const Notices notices;
        EXPECT_EQ(kxdLoadFile_lodfix(c.name.c_str()), nullptr);
        EXPECT_EQ(notices.texts(),
                  std::vector(c.messages, "kxdLoadFile_lodfix: bad file name " + c.name));
    }
}

TEST(LodFix, StrrnchrLooksNoFurtherThanTheCountOrTheEnd) {
    // A count of 7 takes in the dot at index 6, but the terminator at index 5 ends the search, so
    // index 3 is found.
    char text[] = "a.b.c\0.";
    EXPECT_EQ(strrnchr(text, 3, '.'), text + 1);
    EXPECT_EQ(strrnchr(text, 7, '.'), text + 3);
    EXPECT_EQ(strrnchr(text, 1, '.'), nullptr);
    EXPECT_EQ(strrnchr(text, -1, 'a'), nullptr);
}

}  // namespace
