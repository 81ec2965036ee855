/*
 * Checks that behaviour graphs stored in a model file come alive once it is loaded. A test fills
 * the palette with drivers, formulas and beads joined by arcs, load() writes those records behind
 * the model, and a Viewer runs frames that step the drivers. Results are read back from the loaded
 * nodes, mostly as the x of a degree of freedom. The palette keeps growing within a test, so a
 * later load contains the earlier records too, unless the test resets it. The last tests are about
 * lifetimes: roots, beads, clones and controls that go while others still refer to them.
 */
#include <algorithm>
#include <filesystem>

#include "fixture.h"
#include "libfltbhv/lnkQuery.h"
#include "libfltbhv/lnkScene.h"
#include "libkxflt/behaviors/behaviors.h"

namespace {

using namespace support;
using Behaviors = BehaviorTest;

// A graph is run from traversal functions on the root, so their presence tells whether the loader
// set one up.
bool hasCallback(const Scene& scene) {
    return scene.root()->hasTravFuncs();
}

TEST_F(Behaviors, AFormulaTurnsADofAndADriverStepsASwitch) {
    const auto angle = palette.formula("X1 * 180");
    palette.arc(palette.internalDriver(0, 1, 0.25f), angle, 0);
    palette.arc(angle, palette.bead("arm"), linkField::yaw);
    const auto stepper = palette.internalDriver(0, 3, 1);
    palette.arc(stepper, palette.bead("lamp"), linkField::switchValue);
    const Scene scene = load();
    const kxSwitch* lamp = scene.find<kxSwitch>("lamp");
    Viewer viewer(scene.root());

    // The lamp still shows 0 after these frames and 1 after the next, so from there on one frame
    // is one step.
    warmUp(viewer);
    EXPECT_EQ(lamp->value, 0);
    viewer.runFrames(1);
    EXPECT_EQ(lamp->value, 1);

    // Step 117 is the 7th of .25 .5 .75 1 1 .75 .5 .25 0 0, and the 5th of 1 2 3 3 2 1 0 0.
    viewer.runFrames(116);
    // 117 is 11 rounds of 10 plus 7, and 14 rounds of 8 plus 5. The formula therefore gives 0.5 *
    // 180 = 90 degrees, and the quarter turn takes the triangle from 0..1 to -1..0 in x.
    EXPECT_TRUE(isNear(Scene(scene.find("arm")).bounds().min, {-1, 0, 0}));
    EXPECT_TRUE(isNear(Scene(scene.find("arm")).bounds().max, {0, 1, 0}));
    EXPECT_EQ(lamp->value, 2);
}

TEST_F(Behaviors, DriversStartAtTheFrameRateExceptVariableOnes) {
    database.add("path.txt", "5 7 9");
    const auto arm = palette.bead("arm");
    palette.arc(palette.fileDriver("path.txt"), arm, linkField::x);
    const auto leg = palette.bead("leg");
    palette.arc(palette.variableDriver("dial"), leg, linkField::x);
    const Scene scene = load();
    // Changed after the load but before the first frame. The fixture's destructor sets 60 again,
    // so other tests do not see it.
    kxFrameRate(25);
    Viewer viewer(scene.root());

    warmUp(viewer);
    viewer.runFrames(5);
    EXPECT_EQ(xOf(scene.find<kxDCS>("arm")), 7);

    // Controls are numbered in palette order: 0 is the file driver, 1 the variable one. The latter
    // stays stopped until it is set running here, after it has been given a source.
    fltDriverControl* dial = fltGetDriverControl(controlsOf(scene.root()), 1);
    EXPECT_EQ(fltGetDCtlMode(dial), fltDriverControl::stopped);
    fltDCtlVarSource(dial, [] { return 42.0f; });
    fltDCtlMode(dial, fltDriverControl::running);
    viewer.runFrames(1);
    EXPECT_EQ(xOf(scene.find<kxDCS>("leg")), 42);
}

TEST_F(Behaviors, ADriverCallbackGetsTheControlsAndTheLoaderStartsNone) {
    slide("arm");
    // No arc leaves this driver, so it gets no control and is absent from the list expected below.
    palette.internalDriver(0, 1, 1);
    const auto leg = palette.bead("leg");
    palette.arc(palette.fileDriver("none.txt"), leg, linkField::y);
    palette.arc(palette.variableDriver("dial"), leg, linkField::z);
    struct Given {
        kxNode* root;
        kxuAutoList* controls;
    } given{};
    flt::DriverCallback callback = [](kxNode* root, kxuAutoList* controls, void* data) {
        *static_cast<Given*>(data) = {root, controls};
    };
    // The attribute takes the address of the function pointer, not the pointer itself.
    kxdConverterAttr_flt(flt::attribute::driverCallback, &callback);
    kxdConverterAttr_flt(flt::attribute::driverCallbackData, &given);
    const Scene scene = load();
    // Attributes outlast the load. Without this reset, a later load in the process would call back
    // with the address of a local that is gone.
    callback = nullptr;
    kxdConverterAttr_flt(flt::attribute::driverCallback, &callback);

    ASSERT_EQ(given.root, scene.root());
    std::vector<std::string> seen;
    for (int i = 0; const fltDriverControl* c = fltGetDriverControl(given.controls, i); ++i) {
        seen.push_back(std::string(fltDCtlIsInternal(c) ? "internal " : "") +
                       (fltDCtlIsFile(c) ? "file " : "") +
                       (fltDCtlIsVariable(c) ? "variable " : "") + fltGetDCtlName(c));
    }
    EXPECT_THAT(seen, testing::ElementsAre("internal 0,1000,1", "file none.txt", "variable dial"));

    Viewer viewer(scene.root());
    viewer.runFrames(10);
    EXPECT_EQ(xOf(scene.find<kxDCS>("arm")), 0);
    // With a callback set, the ten frames before this moved nothing: starting a driver is left to
    // the application.
    fltDCtlMode(fltGetDriverControl(given.controls, 0), fltDriverControl::running);
    viewer.runFrames(10);
    EXPECT_EQ(xOf(scene.find<kxDCS>("arm")), 1) << "the limit is one step until it is raised";
}

TEST_F(Behaviors, NothingRunsWithoutAUsableGraph) {
    const Notices notices;
    palette.internalDriver(0, 1, 1);
    EXPECT_FALSE(hasCallback(load())) << "a driver without arcs";

    slide("arm");
    // The arm's records have joined the palette by now. The same content is run at revision 1510
    // and ignored at 1500.
    EXPECT_TRUE(hasCallback(load(model(1510))));
    EXPECT_FALSE(fltGetRootNodeLinkGraph(load(model(1500)).root()));

    const ScopedMode off(flt::mode::behaviors, 0);
    const Scene plain = load();
    EXPECT_FALSE(hasCallback(plain));
    EXPECT_FALSE(GetNodeFilter(plain.find("arm")));
    EXPECT_FALSE(GetNodeFilter(plain.find("lamp")));
    EXPECT_EQ(notices.text(), "");
}

TEST_F(Behaviors, TheWalkGoesOnBehindADamagedPaletteAndTheFirstGoodOneHolds) {
    BehaviorPalette looped;
    const auto node = looped.formula("1");
    // Writes the formula's own key into its own record, so that it refers to itself and the
    // palette cannot be used.
    looped.bytesOf(node).put<BehaviorPalette::Key>(56, node);
    slide("arm");
    FltFile file = model();
    file.raw(BigEndianBytes().addBytes(looped.records())).dof("between");
    file.raw(BigEndianBytes().addBytes(palette.records())).dof("behind");
    // Comes after the good palette was written to the file, so that one drives the arm alone.
    // load() appends a third palette with both arm and leg; had that one been taken, there would
    // be two controls and the leg would have a bead.
    slide("leg");

    const Scene scene = load(file);

    EXPECT_TRUE(scene.find("between") && scene.find("behind"));
    EXPECT_EQ(kxuGetNum(controlsOf(scene.root())), 1);
    EXPECT_FALSE(GetNodeFilter(scene.find("leg"))->beads.first);
}

TEST_F(Behaviors, ABeadThatNamesNoNodeIsReportedAndTheRestStillRuns) {
    const auto driver = palette.internalDriver(0, 1000, 1);
    // Three outcomes: no node has the first name, the second belongs to an empty group that has no
    // filter, and the third can be driven.
    for (const char* name : {"ghost", "gone", "arm"}) {
        palette.arc(driver, palette.bead(name), linkField::x);
    }
    const Notices notices(KxNotifyDebug);

    testing::internal::CaptureStderr();
    const Scene scene = load(model().group("gone"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning cannot find bead <ghost>; Link Node deleted.\n");

    // This one was found, but has no filter and has been cleaned away since.
    EXPECT_FALSE(scene.find("gone"));
    EXPECT_TRUE(notices.contains("  fltNodeLink(gone:kxGroup) missing filter"));
    EXPECT_TRUE(notices.contains("  fltNodeLinkField(gone:kxGroup) missing filter for field 60a"));

    Viewer viewer(scene.root());
    warmUp(viewer);
    viewer.runFrames(4);
    EXPECT_EQ(xOf(scene.find<kxDCS>("arm")), 4);
    // The arc to the deleted bead has gone; those to "gone" and "arm" remain.
    EXPECT_EQ(LNK_firstdriver(scene.root())->outgoing.count, 2);
}

TEST_F(Behaviors, ABeadTakesTheFirstNodeOfItsNameDepthFirst) {
    slide("twin");
    const Scene scene =
        load(FltFile().push().dof("top").push().dof("twin").pop().dof("twin").pop());

    // The other twin is nearer to the root, as a sibling of "top", but comes later in the file. A
    // search level by level would have taken that one.
    EXPECT_TRUE(LNK_findibead(scene.root(), scene.find<kxDCS>("top")->getChild(0)));
    EXPECT_EQ(DBL_id2i, fltFindNode);
}

TEST_F(Behaviors, AnApplicationCanFindTheBeadsItself) {
    slide("alias");
    // The hook is global to the process, so it is put back straight after the load, before an
    // expectation can fail.
    DBL_id2i = [](kxNode* root, const char*) { return fltFindNode(root, "leg"); };
    const Scene scene = load();
    DBL_id2i = fltFindNode;

    // The palette said "alias"; the bead has taken the name of the node that the hook returned.
    EXPECT_STREQ(LNK_findibead(scene.root(), scene.find("leg"))->name, "leg");
}

TEST_F(Behaviors, AFileReferencedTwiceStepsOnceAFrameAndSharesItsNodesWithItsParent) {
    slide("arm");
    const std::string inner = database.add("inner.flt", model().bytes() + palette.records());
    palette = {};
    const auto arm = palette.bead("arm");
    palette.arc(palette.internalDriver(0, 1000, 10), arm, linkField::y);
    const Scene scene = load(FltFile().push().external(inner).external(inner).pop());
    Viewer viewer(scene.root());

    warmUp(viewer);
    viewer.runFrames(3);

    // Three steps of 1 in x come from the inner file's graph; stepping once for each reference
    // would give 6. The 30 in y is the parent's driver, whose bead found a node of the inner file.
    EXPECT_TRUE(isNear(Scene(scene.find("arm")).bounds().min, {3, 30, 0}));
}

std::ptrdiff_t countOpenFiles() {
    // The iterator's own descriptor is counted as well, so results are good for comparison with
    // each other, not as absolute numbers.
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

TEST_F(Behaviors, TheRootItsBeadsClonesAndControlsCanGoInAnyOrder) {
    slide("arm");
    const auto arm = palette.bead("arm");
    palette.arc(palette.fileDriver(database.add("data", "1 2")), arm, linkField::y);
    const auto leg = palette.bead("leg");
    // The third argument is the field written on the target, the fourth the field read from the
    // source: the lamp's value goes to the leg's z.
    palette.arc(palette.bead("lamp"), leg, linkField::z, linkField::switchValue);
    const auto lamp = palette.bead("lamp");
    palette.arc(palette.internalDriver(0, 2, 1), lamp, linkField::switchValue);
    load();  // what a first load keeps for the process is no leak
    const std::size_t allocations = kxGetNumAllocations();
    const std::ptrdiff_t files = countOpenFiles();

    // Must start sorted, because next_permutation ends after the last order; this way all 120 are
    // tried.
    std::array order{0, 1, 2, 3, 4};
    do {
        std::array<kx::Ref<kxMemory>, order.size()> held;
        kxuAutoList* controls = nullptr;
        {
            const Scene scene = load();
            kxDCS* arm = scene.find<kxDCS>("arm");
            controls = controlsOf(scene.root());
            held = {scene.root(), kxClone(scene.root(), KxGraphDefault), arm,
                    kxClone(arm, KxGraphDefault), controls};
            // Takes the arm out of the graph, so that it can go separately from the root.
            kxRemoveChild(kxGetParent(arm, 0), arm);
        }
        for (const int next : order) {
            // Steps the drivers before each release, so that they run into whatever the previous
            // one took away.
            for (int i = 0; i < kxuGetNum(controls); ++i) {
                LNK_IntegrateDriver(fltGetDCtlContext(fltGetDriverControl(controls, i)));
            }
            held[next] = nullptr;
            // `controls` is a bare pointer that the next round would use. The loop ends once the
            // root, its clone and the list's own reference are all released; the arm and its
            // clone, if still held, go right after it.
            if (!held[0] && !held[1] && !held[4]) break;
        }
        held = {};
        ASSERT_EQ(kxGetNumAllocations(), allocations);
        ASSERT_EQ(countOpenFiles(), files);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(Behaviors, ACloneThatOutlivesItsOriginalMovesNothingInALaterScene) {
    slide("arm");
    // The loaded original is a temporary and goes at the end of this statement, leaving the clone
    // alone.
    const Scene clone(kxClone(load().root(), KxGraphDefault));
    // Some of these are likely to lie where the original's nodes did.
    const std::array later{load(), load(), load()};

    Viewer viewer(clone.root());
    viewer.runFrames(10);

    for (const Scene& scene : later) {
        for (const kxDCS* dcs : scene.all<kxDCS>()) EXPECT_EQ(xOf(dcs), 0);
    }
}

TEST_F(Behaviors, ANodeThatHasGoneDrivesNothingAndNoCloneTakesItsPlace) {
    const auto bead = palette.bead("leg");
    palette.arc(palette.internalDriver(0, 1000, 1), bead, linkField::x);
    palette.arc(bead, palette.bead("arm"), linkField::x, linkField::x);
    const Scene scene = load();
    kxDCS* leg = scene.find<kxDCS>("leg");
    // Cloned before the original goes, so that more copies can be made after its memory is free
    // again.
    const kx::Ref<kxNode> survivor = kxClone(leg, KxGraphDefault);
    kxRemoveChild(kxGetParent(leg, 0), leg);
    kxDelete(leg);
    // One of these is likely to lie where the original did, and all carry its filter.
    std::vector<kx::Ref<kxDCS>> clones(100);
    // Had the graph kept the old address, one of these could be taken for the leg: it would be
    // moved by the driver and pass its x on to the arm.
    for (auto& clone : clones) clone = kx::cast<kxDCS>(kxClone(survivor.get(), KxGraphDefault));

    Viewer(scene.root()).runFrames(10);

    EXPECT_EQ(xOf(scene.find<kxDCS>("arm")), 0);
    for (const auto& clone : clones) EXPECT_EQ(xOf(clone.get()), 0);
}

}  // namespace
