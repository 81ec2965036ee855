/*
 * Checks the matrices and the passes that rewrite, copy or search a scene graph. Most tests build
 * a small graph by hand, give it to a Scene, run a pass and compare what the world looks like or
 * which nodes and arrays are shared. Sharing is the recurring difficulty: a node with several
 * parents must be handled once, and its geometry may only be changed if that suits each place
 * where it is used.
 */
#include <functional>

#include <gtest/gtest.h>

#include "kx/flux.h"
#include "kx/graph.h"
#include "kx/lightPointState.h"
#include "kx/lightSource.h"
#include "kx/selectors.h"
#include "kx/terrain.h"
#include "kx/texEnv.h"
#include "kx/transforms.h"
#include "support/scene.h"
#include "toolkit/geometry.h"

namespace {

using support::isNear;
using support::Scene;

const kxMatrix rigid = kxMatrix::rotation(30, 1, 2, 3) * kxMatrix::translation(4, 5, 6);
// Points are row vectors, so the left factor acts first: this scales, then turns and moves.
const kxMatrix uneven = kxMatrix::scale(1, 2, 5) * rigid;
const kxMatrix mirror = kxMatrix::scale(-1, 1, 1);

kxNode* under(const kxMatrix& matrix, kxNode* child) {
    return with(kxNewSCS(matrix), {child});
}

template <class Change>
kxGeode* geodeWhose(Change change) {
    kxGeoSet* geoSet = triangleSet();
    change(*geoSet);
    return geodeOf(geoSet);
}

TEST(Matrix, RotationsAreAnticlockwiseAndInversesUndo) {
    // The axis has length 2 and must turn the point just as one of length 1 would.
    EXPECT_EQ(kxMatrix::rotation(90, 0, 0, 2).xformPt({1, 0, 0}), (kxVec3{0, 1, 0}));
    EXPECT_TRUE(isNear(kxMatrix::rotation(120, 1, 1, 1).xformPt({1, 2, 3}), {3, 1, 2}));
    kxMatrix m;
    kxMakeEulerMat(m, 90, 30, 45);
    // Roll leaves the y axis alone, the pitch of 30 degrees lifts it to (0, 0.866, 0.5), and the
    // heading of 90 turns that to (-0.866, 0, 0.5).
    EXPECT_TRUE(isNear(m.xformPt({0, 1, 0}), {-0.8660254f, 0, 0.5f}));
    m.invertAff(uneven);
    EXPECT_TRUE(kxAlmostEqualMat(m * uneven, {}, 1e-5f));
}

TEST(Flatten, TheWorldStaysAsItWasAndOnlyWhatIsSafeIsBaked) {
    // transformsLeft is the number of matrices that must survive. A matrix stays where the
    // geometry below changes or turns by itself, where its look depends on the coordinates it is
    // given, or where it is also used in another place.
    const struct {
        const char* name;
        std::function<kxNode*()> make;
        int transformsLeft;
    } cases[] = {
        {"nested",
         [] {
             return under(uneven, with(kxNewSwitch(), {geodeOf(), under(rigid, geodeOf())}));
         },
         0},
        {"mirrored", [] { return under(mirror, under(uneven, geodeOf())); }, 1},
        {"singular", [] { return under(kxMatrix::scale(1, 1, 0), geodeOf()); }, 1},
        {"dynamic", [] { return under(rigid, with(kxNewDCS(), {under(uneven, geodeOf())})); }, 1},
        {"billboard", [] { return under(rigid, geodeOf(triangleSet(), kxNewBboard())); }, 1},
        {"light", [] { return under(rigid, kxNewLSource()); }, 1},
        {"terrain", [] { return under(rigid, new kxASD); }, 1},
        {"draped",
         [] {
             return under(rigid, geodeWhose([](kxGeoSet& geoSet) {
                              const kxVec3 corners[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
                              kxFlux* flux = kxNewFlux(sizeof corners, 1, kxHeap);
                              kxFluxInitData(flux, corners);
                              // Setting an attribute releases the old array without freeing it, so
                              // its address is taken first and it is deleted by hand.
                              const void* own = geoSet.coords().list;
                              geoSet.setAttr(KxAttrCoords, KxBindPerVertex, flux, nullptr);
                              kxDelete(own);
                          }));
         },
         1},
        {"scaled level of detail", [] { return under(uneven, with(kxNewLOD(), {geodeOf()})); }, 1},
        {"shared node",
         [] {
             // One leaf cannot hold the results of two different matrices, so both stay. The third
             // geode is used once and takes its matrix in.
             kxNode* leaf = geodeOf();
             return with(kxNewGroup(),
                         {under(rigid, leaf), under(uneven, leaf), under(rigid, geodeOf())});
         },
         2},
        {"cloned",
         [] {
             // The clone is a new node but shares its geometry with the leaf, so the two matrices
             // are in each other's way as before.
             kxNode* leaf = geodeOf();
             return with(kxNewGroup(),
                         {under(rigid, leaf), under(uneven, kxClone(leaf, KxGraphDefault))});
         },
         2},
        {"shared array",
         [] {
             kxGeode* first = geodeOf();
             // Both geodes read this one array, so moving the coordinates for the second would
             // also move the first.
             void* coords = first->getGSet(0)->getAttrMemory(KxAttrCoords)->getData();
             kxGeode* second = geodeWhose([&](kxGeoSet& geoSet) {
                 const void* own = geoSet.coords().list;
                 geoSet.setAttr(KxAttrCoords, KxBindPerVertex, coords, nullptr);
                 kxDelete(own);
             });
             return with(kxNewGroup(), {first, under(rigid, second)});
         },
         1},
        {"generated coordinates",
         [] {
             auto* state = new kxGeoState;
             state->setAttr(KxStateAttrTexGen, new kxTexGen);
             return under(rigid, geodeWhose([&](kxGeoSet& geoSet) { geoSet.setGState(state); }));
         },
         1},
        {"state known by its index",
         [] {
             return under(rigid, geodeWhose([](kxGeoSet& geoSet) { geoSet.setGStateIndex(0); }));
         },
         1},
        {"light points, moved and scaled",
         [] {
             // For light points the rigid transform is baked, while the one that scales has to
             // remain.
             auto* state = new kxGeoState;
             state->setAttr(KxStateAttrLightPointState, new kxLPointState);
             const auto lit = [&](kxGeoSet& geoSet) { geoSet.setGState(state); };
             return with(kxNewGroup(),
                         {under(rigid, geodeWhose(lit)), under(uneven, geodeWhose(lit))});
         },
         1},
        {"callback",
         [] {
             kxNode* leaf = geodeOf();
             leaf->setTravFuncs(KxTraversalDraw, nullptr, [](kxTraverser*, void*) { return 0; });
             return under(rigid, leaf);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene scene(c.make());
        const auto before = scene.triangles();
        kxFlatten(scene.root(), KxGraphDefault);
        EXPECT_TRUE(sameTriangles(scene.triangles(), before));
        const auto transforms = scene.all<kxSCS>();
        // A baked transform may stay in the graph as an identity, so only the others are counted.
        EXPECT_EQ(std::count_if(transforms.begin(), transforms.end(),
                                [](kxSCS* t) { return t->getMat() != kxMatrix{}; }),
                  c.transformsLeft);
    }
}

TEST(Flatten, ALevelOfDetailMovesWithARigidTransform) {
    kxLOD* lod = with(kxNewLOD(), {geodeOf()});
    lod->setCenter({1, 0, 0});
    const Scene scene(under(kxMatrix::rotation(90, 0, 0, 1) * kxMatrix::translation(0, 0, 5), lod));
    kxFlatten(scene.root(), KxGraphDefault);
    // (1, 0, 0) turns to (0, 1, 0) and then rises by 5.
    EXPECT_EQ(lod->getCenter(), (kxVec3{0, 1, 5}));
}

TEST(Clone, NodesAreCopiedAndWhatTheyHoldIsShared) {
    kxGeode* leaf = geodeOf();
    kxLOD* lod = with(kxNewLOD(), {leaf, under(rigid, leaf)});
    lod->setName("tree");
    lod->setRange(1, 80);
    lod->setUserData(kxMalloc(1, kxHeap));
    lod->setTravData(KxTraversalCull, leaf);
    const Scene original(lod);

    const Scene copy(kxClone(lod, KxGraphDefault));
    const auto* copied = copy.find<kxLOD>("tree");
    EXPECT_EQ(copy.outline(), "LOD:tree(Geode SCS(Geode))");
    EXPECT_EQ(copied->getRange(1), 80);
    EXPECT_EQ(copied->getUserData(), lod->getUserData());
    // Traversal data is shared, not copied: it still points to the original leaf, although the
    // copy has a new leaf as its child.
    EXPECT_EQ(copied->getTravData(KxTraversalCull), leaf);
    EXPECT_EQ(copy.geoSets(), original.geoSets());
    EXPECT_NE(copied->getChild(0), leaf);
    // The leaf was reached by two ways but copied once, so its copy has two parents too.
    EXPECT_EQ(copied->getChild(0)->getNumParents(), 2);
}

TEST(Graph, PassesTakeTimeInProportionToTheNodesNotThePaths) {
    kxNode* leaf = geodeOf();
    kxNode* top = leaf;
    // Each round adds two nodes and doubles the ways to the leaf. That gives 121 nodes but 2^60
    // paths, far too many to walk one by one.
    for (int i = 0; i < 60; ++i)
        top = with(kxNewGroup(), {top, under(kxMatrix::translation(1, 0, 0), top)});
    const Scene scene(top);

    kxFlatten(top, KxGraphDefault);
    kxNodeTravMask(top, KxTraversalDraw, 0, KxMaskAllBelow, KxMaskAssign);
    const Scene copy(kxClone(top, KxGraphDefault));
    kxBox box;
    kxuTravCalcBBox(copy.root(), &box);
    // The farthest path moves the triangle by 60 steps of 1, and the triangle itself reaches to 1.
    EXPECT_EQ(box.max, (kxVec3{61, 1, 1}));
    EXPECT_EQ(leaf->getTravMask(KxTraversalDraw), 0u);
    EXPECT_EQ(scene.find("absent"), nullptr);
}

TEST(Graph, TheLowestCommonAncestorCoversEveryMatch) {
    const auto isGeode = [](kxNode* node, void*) -> int {
        return kx::cast<kxGeode>(node) != nullptr;
    };
    kxGroup* both = with(kxNewGroup(), {geodeOf(), under(rigid, geodeOf())});
    kxGroup* empty = kxNewGroup();
    const Scene scene(with(kxNewGroup(), {empty, under(rigid, both)}));
    EXPECT_EQ(kxuLowestCommonAncestor(scene.root(), isGeode, nullptr, KxSearchAllChildren), both);
    EXPECT_EQ(kxuLowestCommonAncestor(empty, isGeode, nullptr, KxSearchAllChildren), nullptr);

    kxBox box;
    kxuTravCalcBBox(empty, &box);
    EXPECT_EQ(box.min, box.max);
}

}  // namespace
