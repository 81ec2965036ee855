/*
 * Checks how the linker ties the triangles of each level to those of the next coarser one.
 * Terrains are generated, drawn by hand or damaged, written as an image, and read back through
 * Levels for the links or Loaded for the mesh. catFile() by default writes the CAT data that names
 * children, whereas withoutData() leaves the linker only the topology and the morph targets. Two
 * tests call CATLINK_ReconstructHierarchy() again on levels that are already linked, and one
 * drives the linker's WorkList alone.
 */
#include <algorithm>
#include <random>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures.h"
#include "wvcat/catlink.h"
#include "wvcat/link/workList.h"

namespace {

using support::catFile;
using support::makeTerrain;
using testing::Each;
using testing::ElementsAre;

constexpr TIN_Id nil = TIN_NIL_TRI;

// Sets a global switch for as long as it lives, so that a test that returns early can't leave it
// on for the next. It resets to 0, not to the earlier value, so two must not be nested.
struct IgnoringCatData {
    IgnoringCatData() { catio_ignore_cat_data = 1; }
    ~IgnoringCatData() { catio_ignore_cat_data = 0; }
};

// The position in the result is the triangle's id, which the tests expect to follow the order of
// the file.
std::vector<TIN_Id> parentsAt(const Levels& levels, int level) {
    std::vector<TIN_Id> parents;
    for (const TIN_Tri& tri : levels[level]->tris) parents.push_back(tri.parent);
    return parents;
}

TEST(Linker, RecoversTheHierarchyOfGeneratedTerrainsWithAndWithoutCatData) {
    const struct {
        double splitChance, hiddenChance;
    } kinds[] = {{1, 0}, {0.8, 0}, {0.5, 0}, {0.2, 0}, {0, 0}, {1, 0.3}, {0.6, 0.4}, {0.5, 1}};
    for (const auto& kind : kinds) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << "split " << kind.splitChance << ", hidden "
                                            << kind.hiddenChance << ", seed " << seed);
            const Terrain terrain =
                makeTerrain({3, 2, 4, kind.splitChance, kind.hiddenChance, seed});
            const std::string image = catFile(terrain);
            expectHierarchyOf(terrain, Levels(image));
            expectWholeTrees(*Loaded(image).mesh);

            // From here to the end of the loop body the same image is read without its CAT data,
            // and the outcome must not differ.
            const IgnoringCatData ignoring;
            expectHierarchyOf(terrain, Levels(image));
            expectWholeTrees(*Loaded(image).mesh);
        }
    }
}

TEST(Linker, CompletesCatDataThatNamesOnlySomeChildren) {
    const Terrain terrain = makeTerrain({.columns = 3, .rows = 3, .splitChance = 0.7});
    Terrain patchy = terrain;
    std::mt19937 random(1);
    for (auto& level : patchy.levels) {
        for (Terrain::Triangle& triangle : level) {
            // Drops about half of the links, in any slot, so a first child may be missing while a
            // later one is named.
            for (int& child : triangle.children) child = random() % 2 ? child : -1;
        }
    }
    // Compared with the whole terrain, not with the patchy one that was written.
    expectHierarchyOf(terrain, Levels(catFile(patchy)));
}

/// Four triangles about vertex 0, with spokes to 1, 2, 3 and 4 that 5, 6, 7 and 8 split. Each of
/// those is also joined to the end of the next spoke, which it could split just as well.
Terrain pinwheel() {
    std::vector<Corners> parents, children;
    for (int i = 0; i < 4; ++i) {
        // For i = 0 the parent is {0, 1, 2}, with 5 on the spoke to 1 and 6 on the spoke to 2; its
        // children are {1, 2, 5}, {0, 5, 6} and {5, 2, 6}. For i = 3 the next end wraps round to
        // 1.
        const int end = 1 + i, nextEnd = 1 + (i + 1) % 4;
        const int split = end + 4, nextSplit = nextEnd + 4;
        parents.push_back({0, end, nextEnd});
        children.insert(
            children.end(),
            {{end, nextEnd, split}, {0, split, nextSplit}, {split, nextEnd, nextSplit}});
    }
    return drawn({{0, 0}, {8, 0}, {0, 8}, {-8, 0}, {0, -8}, {4, 0}, {0, 4}, {-4, 0}, {0, -4}},
                 {parents, children});
}

TEST(Linker, MorphTargetsDecideWhatTheTopologyLeavesOpen) {
    Terrain terrain = pinwheel();
    const Levels asDrawn(withoutData(terrain));
    EXPECT_THAT(parentsAt(asDrawn, 1), ElementsAre(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3));
    EXPECT_EQ(asDrawn.splitOf(terrain, 0, 0, 2), asDrawn.vertexId(terrain, 6));

    for (int i = 0; i < 4; ++i) {
        // Each split now morphs to the middle of the next spoke: 5 goes to where 6 is, and 8 to
        // where 5 is.
        terrain.vertices[5 + i].morphTarget = terrain.vertices[5 + (i + 1) % 4].position;
    }
    const Levels turned(withoutData(terrain));
    EXPECT_TRUE(turned.linked);
    // With 5 on the spoke to 2 and 8 on the spoke to 1, parent 0 keeps {1, 2, 5} and gains the
    // last two triangles, {0, 8, 5} and {8, 1, 5}. Triangles 1 and 2 move on to parent 1, and so
    // on round the wheel.
    EXPECT_THAT(parentsAt(turned, 1), ElementsAre(0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0));
    EXPECT_EQ(turned.splitOf(terrain, 0, 0, 2), turned.vertexId(terrain, 5));
}

TEST(Linker, ATieIsBrokenByForceAndTheRestFollows) {
    Terrain terrain = pinwheel();
    // The centre is an end of all four spokes, so the morph targets favour none of them.
    for (int split = 5; split <= 8; ++split) terrain.vertices[split].morphTarget = {0, 0, 0};
    // Edges are forced in the order of the file. With the rim first, every choice fits the last.
    auto& children = terrain.levels[1];
    // Brings the rim triangles {end, nextEnd, split} to the front; the others begin with 0 or with
    // a split. The move would spoil the child indexes, but the file is written without them.
    std::stable_partition(children.begin(), children.end(), [](const Terrain::Triangle& t) {
        return t.corners[0] >= 1 && t.corners[0] <= 4;
    });
    const Loaded loaded(withoutData(terrain));
    EXPECT_EQ(loaded.errors, "");
    // Either way round is a right answer, so only the shape of the trees is checked.
    expectWholeTrees(*loaded.mesh);
}

TEST(Linker, AForcedChoiceBetweenEdgesAtTheSameDistanceTakesTheFirstOfTheParent) {
    // A new vertex joined to all three corners could split any edge. It morphs to corner 0, as
    // near to the first edge as to the last, and CAT data puts the first child in the parent.
    Terrain terrain =
        drawn({{0, 0}, {8, 0}, {0, 8}, {1, 1}}, {{{0, 1, 2}}, {{0, 3, 2}, {0, 1, 3}, {1, 2, 3}}});
    terrain.vertices[3].morphTarget = terrain.vertices[0].position;
    terrain.levels[0][0].children = {0, -1, -1, -1};
    const Levels levels(catFile(terrain));
    // Edges 0-1 and 2-0 both end at corner 0, at distance 0 from the morph target. 0-1 comes first
    // in {0, 1, 2} and takes vertex 3, which leaves 2-0 without a split.
    EXPECT_EQ(levels.splitOf(terrain, 0, 0, 1), levels.vertexId(terrain, 3));
    EXPECT_EQ(levels.splitOf(terrain, 0, 2, 0), nil);
}

TEST(Linker, ATriangleThatTheFinerLevelLacksDropsOut) {
    const Terrain terrain = drawn({{0, 0}, {8, 0}, {8, 8}, {0, 8}, {4, 0}},
                                  {{{0, 2, 3}, {0, 1, 2}}, {{0, 4, 2}, {4, 1, 2}}});
    const Levels levels(withoutData(terrain));
    EXPECT_TRUE(levels.linked);
    // Vertex 4 splits edge 0-1, so both finer triangles belong to parent 1. Parent 0 is left
    // childless, and that is no failure.
    EXPECT_THAT(levels.tri(0, 0).child, Each(nil));
    EXPECT_THAT(parentsAt(levels, 1), ElementsAre(1, 1));
}

TEST(Linker, AFinerLevelMayCoverAnyPartOfTheCoarserOne) {
    std::mt19937 random(3);
    for (unsigned seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Odd seeds split every triangle, even ones leave some whole.
        Terrain terrain = makeTerrain({3, 3, 2, seed % 2 ? 1 : 0.7, 0, seed});
        const auto refined = std::exchange(terrain.levels[1], {});
        for (Terrain::Triangle& parent : terrain.levels[0]) {
            // About a third of the parents lose their finer ground altogether.
            if (random() % 3 == 0) parent.children.fill(-1);
            for (int& child : parent.children) {
                if (child < 0) continue;
                terrain.levels[1].push_back(refined[child]);
                // The kept child has a new place in the shortened level, so its parent's link must
                // follow. Its own parent index stays right because level 0 isn't changed.
                child = static_cast<int>(terrain.levels[1].size()) - 1;
            }
        }
        for (const std::string& image : {catFile(terrain), withoutData(terrain)}) {
            const Levels levels(image);
            ASSERT_TRUE(levels.linked);
            for (TIN_Id id = 0; id < terrain.levels[1].size(); ++id) {
                ASSERT_EQ(levels.tri(1, id).parent, TIN_Id(terrain.levels[1][id].parent));
            }
            expectWholeTrees(*Loaded(image).mesh);
        }
    }
}

TEST(Linker, ChildrenFromCatDataSurviveAnEdgeThatDropsOut) {
    Terrain terrain = makeTerrain({.levels = 2}).part(0, 1);
    terrain.levels[1] = {terrain.levels[1][3]};  // the middle one, on none of the edges
    // The remaining triangle is now number 0 of its level, where it used to be number 3.
    terrain.levels[0][0].children = {0, -1, -1, -1};
    EXPECT_THAT(Levels(catFile(terrain)).tri(0, 0).child, ElementsAre(0, nil, nil, nil));
}

TEST(Linker, NewHiddenGroundBesideTheTerrainHasNoParentAndNoFace) {
    Terrain terrain = drawn({{0, 0}, {8, 0}, {2, 2}, {0, 8}, {4, 0}},
                            {{{0, 1, 2}, {0, 2, 3}}, {{0, 4, 2}, {4, 1, 2}, {0, 2, 3}, {1, 3, 2}}});
    // Triangle {1, 3, 2} fills the notch between vertices 1, 2 and 3, outside both parents.
    terrain.levels[1][3].hidden = true;
    const Levels levels(withoutData(terrain));
    EXPECT_TRUE(levels.linked);
    EXPECT_THAT(parentsAt(levels, 1), ElementsAre(0, 0, 1, nil));
    // Of the four finer triangles, the hidden one gives no face, and neither does {0, 2, 3}, which
    // merely repeats its parent.
    EXPECT_THAT(Loaded(withoutData(terrain)).faceCounts(), ElementsAre(2, 2));
}

TEST(Linker, ATriangleThatThePassesMissTakesTheParentOfItsThreeNeighbours) {
    // The edges keep their links from the first run, so the second has no pass to make.
    const Levels levels(catFile(makeTerrain({.levels = 2})));
    // The link is cut in both directions. Triangle 7 is the fourth child of parent 1, and its
    // neighbours 4, 5 and 6 still name that parent.
    levels.tri(1, 7).parent = levels.tri(0, 1).child[3] = nil;
    EXPECT_EQ(CATLINK_ReconstructHierarchy(levels.tins, nullptr), 1);
    EXPECT_THAT(levels.tri(0, 1).child, ElementsAre(4, 5, 6, 7));
}

TEST(Linker, AnEmptyLevelEndsTheTerrain) {
    Terrain terrain = makeTerrain({.levels = 4});
    terrain.levels[2].clear();
    const Levels levels(withoutData(terrain));
    EXPECT_TRUE(levels.linked);
    // The fourth level has triangles of its own, but nothing from the gap onwards is kept.
    EXPECT_THAT(levels.triangleCounts(), ElementsAre(2, 8));
}

TEST(Linker, LevelsThatDoNotFitFailWithAMessageAndAreStillCompiled) {
    const std::vector<std::array<double, 2>> points{{0, 0}, {8, 0}, {8, 8}, {0, 8},
                                                    {4, 0}, {8, 4}, {4, 4}, {6, 3}};
    // The first case swaps diagonal 0-2 for 1-3 without a new vertex; the second has no vertex in
    // common. The last cuts the middle triangle {4, 5, 6} into three about vertex 7, which makes 3
    // + 3 = 6 children where a triangle has room for four.
    const struct {
        const char* fault;
        std::vector<Corners> parents, children;
    } cases[] = {
        {"the other diagonal", {{0, 1, 2}, {0, 2, 3}}, {{0, 1, 3}, {1, 2, 3}}},
        {"no ground in common", {{0, 2, 3}}, {{4, 5, 7}}},
        {"an empty first level", {}, {{0, 1, 2}}},
        {"six children",
         {{0, 1, 2}},
         {{0, 4, 6}, {4, 1, 5}, {6, 5, 2}, {4, 5, 7}, {5, 6, 7}, {6, 4, 7}}},
    };
    for (const auto& c : cases) {
        const Loaded loaded(withoutData(drawn(points, {c.parents, c.children})));
        EXPECT_EQ(loaded.errors, linkFailure) << c.fault;
        EXPECT_EQ(loaded.raised, 0) << c.fault;
        // A failed link isn't an exception: a mesh still comes out, with a face for each finer
        // triangle.
        EXPECT_EQ(loaded.faceCounts().at(1), std::ssize(c.children)) << c.fault;
    }
}

TEST(Linker, CatDataHasTheLastWordOnATrianglesParent) {
    Terrain terrain = makeTerrain({.levels = 2, .splitChance = 0});
    // Unsplit, each parent has one child on its own ground. The swap makes the data contradict the
    // topology, and the data must win.
    std::swap(terrain.levels[0][0].children, terrain.levels[0][1].children);
    const Levels levels(catFile(terrain));
    EXPECT_THAT(levels.tri(0, 0).child, ElementsAre(1, nil, nil, nil));
    EXPECT_THAT(levels.tri(0, 1).child, ElementsAre(0, nil, nil, nil));
}

TEST(Linker, AnyDamageEndsInAMeshOrAnException) {
    std::mt19937 random(7);
    int failures = 0;
    for (unsigned seed = 0; seed < 400; ++seed) {
        Terrain terrain = makeTerrain({2, 2, 3, 0.6, 0.2, seed});
        for (int damage = 0; damage < 3; ++damage) {
            auto& level = terrain.levels[random() % 3];
            Terrain::Triangle& triangle = level[random() % level.size()];
            const int vertex = random() % terrain.vertices.size();
            switch (random() % 5) {
                case 0: triangle.corners[0] = triangle.corners[1]; break;
                case 1: triangle.corners[random() % 3] = vertex; break;
                case 2: triangle.hidden = !triangle.hidden; break;
                // Copying another triangle's children can give one child two parents.
                case 3: triangle.children = level[random() % level.size()].children; break;
                case 4: terrain.vertices[vertex].morphTarget = {}; break;
            }
        }
        const Loaded loaded(catFile(terrain, {.withData = seed % 2 == 0}));
        // Comparing the two for inequality demands exactly one of them: a mesh without an
        // exception, or an exception without a mesh. Loaded has already checked the mesh's
        // indexes.
        ASSERT_NE(loaded.mesh != nullptr, loaded.raised != 0) << "seed " << seed;
        failures += loaded.errors == linkFailure;
    }
    EXPECT_GT(failures, 20) << "the damage should reach the linker";
}

TEST(Linker, AChainOfConsequencesAcrossALevelDoesNotOverflowTheStack) {
    // The finer level begins with the parent itself, and trails off in a long ribbon of new ground.
    constexpr int length = 40000;
    std::vector<std::array<double, 2>> points{{-1, 0}};
    std::vector<Corners> ribbon;
    for (int i = 0; i < length + 2; ++i) points.push_back({1.0 * (i / 2), 1.0 * (i % 2)});
    // Neighbouring triangles share two vertices, so each can only be settled after the one before
    // it. Following that by recursion would go about 40,000 calls deep.
    for (int i = 0; i <= length; ++i) ribbon.push_back({i, i + 1, i + 2});

    const Levels levels(withoutData(drawn(points, {{{0, 1, 2}}, ribbon})));
    EXPECT_EQ(levels.tri(1, 0).parent, 0u);
    EXPECT_EQ(levels.errors, "");
}

TEST(Linker, ALongRowOfDependentEdgesIsLinkedByItsTopologyWhateverTheMorphTargetsSay) {
    // A zigzag whose rungs are split. Each split could belong to the next rung just as well, but
    // for the first, and the parents are listed from the far end.
    constexpr int length = 1500, rungs = length + 1, firstSplit = rungs + 1;
    std::vector<std::array<double, 2>> points;
    for (int i = 0; i <= rungs; ++i) points.push_back({1.0 * i, 2.0 * (i % 2)});
    for (int i = 0; i < rungs; ++i) points.push_back({i + 0.5, 1});
    std::vector<Corners> parents, children;
    for (int i = 0; i < length; ++i) {
        const int split = firstSplit + i;
        // Parent i ends up at place 1499 - i, so certainty, which starts at the first rung, has to
        // travel against the order of the list.
        parents.insert(parents.begin(), {i, i + 1, i + 2});
        children.insert(children.end(),
                        {{split, i + 1, split + 1}, {i, split, i + 2}, {split, split + 1, i + 2}});
    }
    Terrain terrain = drawn(points, {parents, children});
    for (int i = 0; i < length; ++i) {
        // Split i lies on the rung from i to i + 1, yet morphs to vertex i + 2, an end of the next
        // rung. The targets thus all argue for the wrong edge; the last split has no next rung and
        // is left out.
        terrain.vertices[firstSplit + i].morphTarget = terrain.vertices[i + 2].position;
    }
    const Loaded loaded(withoutData(terrain));
    EXPECT_EQ(loaded.errors, "");
    expectWholeTrees(*loaded.mesh);
}

TEST(WorkList, AWokenIdIsTriedWhereAPassOverAllIdsWouldNextMeetIt) {
    cat::WorkList list;
    list.assign(6);
    const auto triedInPass = [&](TIN_Id waker, std::vector<TIN_Id> woken) {
        std::vector<TIN_Id> tried;
        list.runPass([&](TIN_Id id) {
            tried.push_back(id);
            // Returning true retires an id for good, false puts it to sleep until something wakes
            // it. Id 5 retires in the first pass.
            if (id != waker) return id == 5;
            for (const TIN_Id other : woken) list.wake(other);
            return false;
        });
        return tried;
    };
    // 4 is ahead of 3 and due anyway, so it is tried just once; 2 has already had its turn and
    // waits for the next pass.
    EXPECT_THAT(triedInPass(3, {2, 4}), ElementsAre(0, 1, 2, 3, 4, 5));
    // Only 2 was waiting. It wakes 4, which is still ahead and joins this pass, while 0 and 2
    // itself must wait; 5 is retired and doesn't come back.
    EXPECT_THAT(triedInPass(2, {5, 4, 2, 0}), ElementsAre(2, 4));
    EXPECT_THAT(triedInPass(nil, {}), ElementsAre(0, 2));
    EXPECT_THAT(triedInPass(nil, {}), ElementsAre());
    list.wakeAll();
    // Even wakeAll() passes over the retired 5.
    EXPECT_THAT(triedInPass(nil, {}), ElementsAre(0, 1, 2, 3, 4));
}

TEST(Linker, ReportsEachLevelAndStopsWhenAsked) {
    const Levels levels(catFile(makeTerrain({.levels = 2})));
    std::vector<std::string> tasks;
    WVRPT_Reporter reporter{};
    reporter.client = &tasks;
    // A lambda without captures can serve as a plain function pointer, so the list travels through
    // client.
    reporter.report = [](WVRPT_Reporter* self) {
        auto& seen = *static_cast<std::vector<std::string>*>(self->client);
        if (self->percent == 0) seen.push_back(self->prefix + std::string(": ") + self->task);
        // A zero asks the linker to stop, here as soon as the third task has been announced.
        return seen.size() < 3 ? 1 : 0;
    };
    testing::internal::CaptureStderr();
    // Being stopped counts as failure, with the same message as levels that don't fit, although
    // these were linked when they were read.
    EXPECT_EQ(CATLINK_ReconstructHierarchy(levels.tins, &reporter), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), linkFailure);
    EXPECT_THAT(tasks, ElementsAre("LOD 1: Reconstructing t-strip sequence",
                                   "LOD 1: Rebuilding CAT structure",
                                   "LOD 2: Reconstructing t-strip sequence"));
}

}  // namespace
