/*
 * Runs frames over loaded spheres and checks what the cull of each ring writes into the clip
 * texture of the pipe being culled. Those applied values are overwritten from ring to ring, so
 * cullFrame hooks in a callback that reads them right after each one. Other tests compare the
 * plugin builds and run the viewer program on a sphere. The last group needs state that is settled
 * once per process, such as process numbers and forked culls, and therefore runs each body in a
 * process started for it.
 */
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <set>

#include "libkxspherepatch3/globalGrid.h"
#include "libkxspherepatch3/kxspherepatch.h"
#include "libkxspherepatch3/sphereFixture.h"
#include "support/command.h"

namespace spherepatch {
namespace {

using support::Scene;
using support::Viewer;
using testing::HasSubstr;

using Cull = SphereTest;
using Builds = SphereTest;

// A millionth of a radius above the surface, far from the texture's origin, where float texture
// coordinates are too coarse for the huge texture.
const kxVec3 lowEye = kxVec3::from(pointOnSphere(123.4, 56.7) * (1 + 1e-6));

using RingVisit = std::function<void(const kxNode* ring, kxMPClipTexture& inPipe)>;

/// Runs a frame, and after the cull of each ring calls `visit`.
void cullFrame(const Scene& scene, Viewer& viewer, const RingVisit& visit) {
    // The callbacks are plain function pointers and can capture nothing, so the visitor reaches
    // them through this static. The hook stays on the scene after the frame; later frames of that
    // scene must go through cullFrame too, which points `current` at a live visitor again.
    static const RingVisit* current;
    static constexpr kxNodeTravFunc afterRing = [](kxTraverser* trav, void*) {
        (*current)(trav->getNode(), *kxGetMPClipTexture(kxGetCurPipe(), 0));
        return 0;
    };
    // Hooked in after the node's own application traversal, when the rings of this frame are in
    // place, and before they are culled. Setting the callbacks replaces both of them, so
    // ringPreCull has to be named again or the rings would apply nothing.
    static constexpr kxNodeTravFunc hookRings = [](kxTraverser* trav, void*) {
        for (kxNode* ring : trav->getNode()->children()) {
            ring->setTravFuncs(KxTraversalCull, ClipRingsNode::ringPreCull, afterRing);
        }
        return 0;
    };
    current = &visit;
    scene.all<ClipRingsNode>()[0]->setTravFuncs(KxTraversalApplication, nullptr, hookRings);
    viewer.runFrames(1);
}

/// How far, in texels of level 0, the float coordinates of a ring lie from the exact ones, when
/// each is measured from the centre that goes with it.
double texelError(const kxNode* ring, const kxMPClipTexture& inPipe, int size) {
    // A ring may shift its coordinates by some texels if it shifts the applied centre by the same
    // number. With both 4096 texels lower the two differences cancel and the error is 0; what
    // remains is the rounding of the floats.
    int s, t;
    inPipe.getCenter(&s, &t, nullptr);
    const auto drawn = geoSetOf(ring).texCoords();
    double error = 0;
    for (int i = 0; i < geoSetOf(ring).getNumVerts(); ++i) {
        // The exact coordinates are doubles shared by the rings, and the ring's index list tells
        // which of them belongs to its vertex i.
        const kxVec2d exact = paramsOf(ring).parentFluxData->sharedTexCoordsD[drawn.indices[i]];
        error = std::max({error,
                          std::abs((drawn[i].x - exact.x) * size - (inPipe.applied.center.x - s)),
                          std::abs((drawn[i].y - exact.y) * size - (inPipe.applied.center.y - t))});
    }
    return error;
}

TEST_F(Cull, EachRingOfAVirtualTextureGetsItsOwnLevelsAndSmallCoordinates) {
    const Scene scene = load({{"huge.ct"}});
    Viewer viewer = view(scene, lowEye);
    std::vector<float> minLODs;
    std::set<int> centers;
    cullFrame(scene, viewer, [&](const kxNode* ring, kxMPClipTexture& inPipe) {
        const kx::AppliedClipParams& applied = inPipe.applied;
        minLODs.push_back(applied.minLOD);
        centers.insert(applied.center.x);
        // The size in level 0 texels after which the applied levels repeat: offset 3 with 16
        // levels gives 1 << 18 = 262144. The centre may move only by whole periods, or the ring
        // would show another part of the texture.
        const int period = 1 << (applied.LODOffset + applied.numEffectiveLevels - 1);
        int s;
        inPipe.getCenter(&s, nullptr, nullptr);
        EXPECT_EQ((s - applied.center.x) % period, 0);
        // The centre is kept between half a period and one and a half. As half a period also
        // covers the ring's farthest distance from the centre, no coordinate of the ring falls
        // below 0.
        EXPECT_GE(applied.center.x, period / 2);
        EXPECT_LT(applied.center.x, period / 2 + period);
        EXPECT_GE(period / 2.0, paramsOf(ring).bboxMaxDist * hugeSize);
        EXPECT_LT(texelError(ring, inPipe, hugeSize), 0.01);
    });
    ASSERT_GE(minLODs.size(), 5u);
    // Rings are culled from the inside out, so the finest level in use may only get coarser along
    // the way.
    EXPECT_TRUE(std::is_sorted(minLODs.begin(), minLODs.end()));
    EXPECT_GE(std::set(minLODs.begin(), minLODs.end()).size(), 3u);
    EXPECT_GE(centers.size(), 2u);
    EXPECT_EQ(notices.text(), "");
}

TEST_F(Cull, TheFinestLevelFollowsTheViewThePagingAndTheTradeOff) {
    // With a single ring, what the pipe holds after the frame is what that ring applied, and no
    // hook is needed.
    setVariable("_KXSPHEREPATCH_NRINGS", "1");
    const Scene scene = load({{"huge.ct"}});
    Viewer viewer = view(scene, {0, -3, 0});
    kxMPClipTexture& master = *kxGetMPClipTexture(viewer.pipe(), 0);
    const auto minLOD = [&] {
        viewer.runFrames(1);
        return master.applied.minLOD;
    };
    const float seen = minLOD();
    EXPECT_EQ(seen, paramsOf(scene.all<kxGeode>()[0]).parentFluxData->minLODTexPix);
    // Level 20 is now the finest that paging offers. It is coarser than what the view asks for and
    // therefore wins.
    master.getClipTexture()->setMinDTRLOD(20);
    EXPECT_EQ(minLOD(), 20);

    // Two levels that hold the whole disk are the last two of 26.
    master.setLimits({.numEffectiveLevels = {1, 2}});
    EXPECT_EQ(minLOD(), 24);
    // At a trade-off of 0 the need to hold the whole disk no longer pushes the level to 24, and
    // the paging limit of 20 rules again.
    setVariable("_KXSPHEREPATCH_TRADEOFF", "0");
    EXPECT_EQ(minLOD(), 20);
}

TEST_F(Cull, WithoutThePrecisionHackTheCentreStaysAndTexelsAreLost) {
    setVariable("_KXSPHEREPATCH_NO_PRECISION_HACK", "1");
    const Scene scene = load({{"huge.ct"}});
    Viewer viewer = view(scene, lowEye);
    double error = 0;
    cullFrame(scene, viewer, [&](const kxNode* ring, kxMPClipTexture& inPipe) {
        // The centre stays at the true place of the eye, about 0.843 of the width. Between 0.5 and
        // 1 neighbouring floats lie 2^-24 apart, which is 2 texels in a width of 2^25, so rounding
        // costs up to 1 texel: hence the bounds of 0.5 and 1 below.
        EXPECT_NEAR(inPipe.applied.center.x, (123.4 + 180) / 360 * hugeSize, 2);
        error = std::max(error, texelError(ring, inPipe, hugeSize));
    });
    EXPECT_GT(error, 0.5);
    EXPECT_LE(error, 1);
}

TEST_F(Cull, ATextureThatIsNotVirtualOnlyGetsItsCoordinates) {
    const Scene scene = load({{"small.ct"}});
    Viewer viewer = view(scene, {0, -3, 0});
    viewer.runFrames(1);
    // Nothing is applied to the pipe's clip texture, which keeps its default values; the texture
    // is bound through the geometry's state alone.
    EXPECT_EQ(kxGetMPClipTexture(viewer.pipe(), 0)->applied, kx::AppliedClipParams{});
    const kxGeoState& state = *scene.geoSets().at(0)->getGState();
    EXPECT_EQ(state.getMode(KxStateTexturing), KxOn);
    EXPECT_EQ(state.getAttr(KxStateAttrTexture), scene.all<ClipRingsNode>()[0]->texture());
    for (const auto& [p, normal, color, texCoord] : scene.vertices()) {
        // Longitude 0 lies on the negative y axis, and s runs from 0 to 1 over -180 to 180
        // degrees.
        EXPECT_NEAR(texCoord.x * 360 - 180, toDegrees(std::atan2(p.x, -p.y)), 0.01);
        EXPECT_NEAR(texCoord.y * 180 - 90, toDegrees(std::asin(p.z / p.length())), 0.05);
    }
}

TEST_F(Cull, APipeThatDoesNotKnowTheTextureWarnsUntilItDoes) {
    const Scene scene = load({{"huge.ct"}});
    // Made directly and not by view(), so the clip centres have not been processed for this pipe.
    Viewer viewer(scene.root(), lowEye);
    viewer.runFrames(1);
    EXPECT_TRUE(notices.contains("Assertion failed: mpcliptex != NULL in kxspherepatch"));

    notices.clear();
    // The empty scene serves only to get a second pipe. Once the texture is known there, the first
    // pipe's complaint can name the texture, and it comes once in each of the two frames.
    const Viewer other = view(Scene(new kxGroup), {});
    kxuProcessClipCenters(scene.root(), other.pipe());
    viewer.runFrames(2);
    EXPECT_EQ(notices.count("(huge.ct) -- was kxuProcessClipCenters() not called?"), 2);
    // The missing clip texture does not harm the coordinates: the first vertex still lies at the
    // latitude of the eye.
    EXPECT_NEAR(scene.vertices().at(0).texCoord.y, (56.7 + 90) / 180, 1e-4);

    notices.clear();
    kxuProcessClipCenters(scene.root(), viewer.pipe());
    viewer.runFrames(1);
    EXPECT_EQ(notices.text(), "");
    EXPECT_GT(kxGetMPClipTexture(viewer.pipe(), 0)->applied.numEffectiveLevels, 0);
}

TEST_F(Cull, ASphereOutlivesThePipeThatFirstCulledIt) {
    const Scene scene = load({{"huge.ct"}});
    // Each round has a pipe of its own, destroyed at the end of the round. The first is never
    // culled; the last shows that the sphere does not hold on to the clip texture of the pipe
    // before.
    for (const int frames : {0, 1, 1}) {
        Viewer viewer = view(scene, lowEye);
        viewer.runFrames(frames);
        EXPECT_EQ(kxGetMPClipTexture(viewer.pipe(), 0)->applied.numEffectiveLevels > 0, frames > 0);
    }
    EXPECT_EQ(notices.text(), "");
}

TEST_F(Cull, DebuggingDescribesTheRingsAndAStaleFrameIsReported) {
    setVariable("_KXSPHEREPATCH_FLUXDEBUG", "0");
    setVariable("_KXSPHEREPATCH_DEBUG", "1");
    const Scene scene = load({{"huge.ct"}});
    Viewer viewer = view(scene, lowEye);
    // The pairs are the lowest and highest LOD offset, number of levels, minLOD and maxLOD, in the
    // order in which the notice prints them.
    scene.all<ClipRingsNode>()[0]->getMPClipTexture()->setLimits({{2, 2}, {3, 4}, {5, 6}, {7, 8}});
    std::string built;
    int rings = 0;
    {
        const support::Notices details(KxNotifyDebug);
        viewer.runFrames(1);
        built = std::to_string(kxGetFrameCount());
        rings = std::ssize(scene.all<kxGeode>());
        // A pointer is printed with its own 0x, behind the one of the message.
        const std::string pid = std::to_string(getpid());
        EXPECT_EQ(details.count("CULL(" + pid + "): mpcliptex for huge.ct = 0x0x"), 1);
        // What is constant for the texture is described once, while the parameters, limits and
        // results come once for each ring.
        EXPECT_EQ(details.count("Constant params: name=huge.ct nLevels=26 clipSize=1024"), 1);
        EXPECT_EQ(details.count(" minLODLoaded=0.000000 maxLODLoaded=25.000000"), 1);
        EXPECT_EQ(details.count(" params: bboxMinDist="), rings);
        EXPECT_EQ(details.count("Ring " + std::to_string(rings - 1) + " (was "), 1);
        EXPECT_EQ(details.count("limits: LODOffset=2..2 effectiveLevels=3..4 "
                                "minLOD=5.000000..6.000000 maxLOD=7.000000..8.000000"),
                  rings);
        EXPECT_EQ(details.count("results: LODOffset=2 "), rings);
        EXPECT_EQ(details.count("Draw frame " + built + " okay"), 2);
    }

    // Without the application traversal the node is not updated, so the cull works with the data
    // of the frame before. Each ring reports this.
    scene.root()->setTravMask(KxTraversalApplication, 0);
    viewer.runFrames(1);
    const std::string now = std::to_string(kxGetFrameCount());
    EXPECT_EQ(notices.count("CULL frame " + now + " using APP frame " + built), rings);
    EXPECT_THAT(notices.text(), HasSubstr("huge.ct preDraw: frame " + now +
                                          ": using flux data labeled with frame " + built));
}

TEST_F(Builds, BothDrawTheSameSphere) {
    dir.write("earth.spherepatch3", support::spherePatchFile({{"huge.ct"}, {"plain.rgb", 0, 40}}));
    std::vector<std::vector<float>> drawn;
    for (const char* path : {SPHEREPATCH_PLUGIN, SPHEREPATCH_OGL_PLUGIN}) {
        void* plugin = dlopen(path, RTLD_NOW);
        ASSERT_TRUE(plugin) << dlerror();
        EXPECT_TRUE(dlsym(plugin, "variables"));
        // Each library has its own copy of the converter's state, so each must be initialised
        // before it loads a file.
        reinterpret_cast<void (*)()>(dlsym(plugin, "kxdInitConverter_spherepatch3"))();
        const auto loadFile = reinterpret_cast<decltype(&kxdLoadFile_spherepatch3)>(
            dlsym(plugin, "kxdLoadFile_spherepatch3"));
        Scene scene;
        outputOf([&] { scene = Scene(loadFile("earth.spherepatch3")); });
        view(scene, {0, -3, 0}).runFrames(3);

        EXPECT_GT(scene.all<kxGeode>().size(), 3u);
        // Refers into `drawn` and is valid only until the next round adds an element.
        auto& numbers = drawn.emplace_back();
        for (const auto& [p, normal, color, texCoord] : scene.vertices()) {
            numbers.insert(numbers.end(), {p.x, p.y, p.z, texCoord.x, texCoord.y});
        }
    }
    // The comparison is exact, bit for bit apart from the sign of zero: the builds may not differ
    // even by rounding.
    EXPECT_TRUE(drawn[0] == drawn[1]);
    EXPECT_EQ(notices.text(), "");
}

TEST_F(Builds, KxloadShowsTheRings) {
    const std::string file =
        dir.write("earth.spherepatch3", support::spherePatchFile({{"huge.ct"}}));
    const support::Outcome outcome = support::runKxload("--frames 3 --eye 0,-3,0 " + file);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "");
    // The transform carries the eye's position, with the node below it and at least three rings,
    // each with one geoset, below that.
    EXPECT_THAT(outcome.output, testing::ContainsRegex(
                                    "kxDoubleDCS translation=0,-3,0\n"
                                    " +ClipRingsNode centers=.huge.ct.\n"
                                    "( +kxGeode geosets=1 triangles=[0-9]+ [^\n]+\n){3,}summary"));
}

/// What is decided once in a process is tested in a new one, where the fixture has not yet run.
class FreshProcess : public testing::Test {
protected:
    // Built inside the new process, since the fixture's constructor would otherwise settle the
    // state under test. It opens up the members the bodies use, and the empty TestBody makes it a
    // class that can be instantiated.
    struct Sphere : SphereTest {
        using SphereTest::load, SphereTest::notices, SphereTest::setVariable;
        void TestBody() override {}
    };

    // In this style the child starts the test program afresh and runs up to the death test,
    // instead of being forked from a process that has already run other tests. Whatever a test
    // does before expectToPass happens in the child too.
    FreshProcess() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    static void expectToPass(const std::function<void()>& body) {
        // Carries the verdict over in the exit status: Failed() is false, and so 0, when no
        // expectation in the body failed. The failures go to standard error, which the parent
        // shows when the status is not the expected one.
        const auto run = [&] {
            body();
            // The new process has no printer of its own for failures.
            const auto& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
            for (int i = 0; i < result.total_part_count(); ++i) {
                std::cerr << result.GetTestPartResult(i);
            }
            std::exit(result.Failed());
        };
        EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
    }
};

TEST_F(FreshProcess, ForkedCullsOfTwoPipesEachGetANumberAndTheBufferOfTheirFrame) {
    expectToPass([] {
        // Has to come before the fixture and the scene, so that the culls are set up as processes
        // of their own.
        ASSERT_TRUE(kxMultiprocess());
        Sphere sphere;
        sphere.setVariable("_KXSPHEREPATCH_FLUXDEBUG", "");
        sphere.setVariable("_KXSPHEREPATCH_DEBUG", "1");
        const Scene scene = sphere.load({{"huge.ct"}});
        ClipRingsNode& node = *scene.all<ClipRingsNode>()[0];
        Viewer viewers[] = {view(scene, lowEye), view(scene, lowEye)};

        // The notices of the other processes are counted where this one can see them.
        struct Tally {
            std::atomic<int> okay, trouble;
        };
        // Memory from the shared arena is seen by the forked culls as well; in ordinary memory
        // each process would count in its own copy. The counters are atomic because two culls may
        // count at once.
        const kx::Owned<Tally> tally(new (kxMalloc(sizeof(Tally), kxGetSharedArena())) Tally{});
        kxNotifyHandler(
            [](int level, int, const char* text, void* data) {
                if (level <= KxNotifyWarning) ++static_cast<Tally*>(data)->trouble;
                if (std::strstr(text, " okay")) ++static_cast<Tally*>(data)->okay;
            },
            tally.get());

        for (int frame = 1; frame <= 8; ++frame) {
            // The eye moves 20 degrees each frame, so a cull that took the buffer of another frame
            // would show a clearly wrong centre.
            viewers[0].moveEye(kxVec3::from(pointOnSphere(20 * frame, 10) * (1 + 1e-5)));
            kxFrame();
            for (const Viewer& viewer : viewers) {
                // The last ring culled is the one whose values the pipe still holds after the
                // frame.
                const kxNode* outermost = node.children().back();
                EXPECT_LT(texelError(outermost, *kxGetMPClipTexture(viewer.pipe(), 0), 1 << 25),
                          0.1);
            }
        }
        EXPECT_EQ(tally->trouble, 0);
        // Eight frames on two pipes, with two such notices for each: 32.
        EXPECT_EQ(tally->okay, 8 * 2 * 2);
        // The entry of process n is at index n + 1. Which cull gets which number is left open, so
        // the two textures are compared as sets.
        const auto foundBy = [&](int process) {
            return node.perProcess().get(process + 1)->mpcliptex.get();
        };
        EXPECT_EQ((std::set{foundBy(0), foundBy(1)}),
                  (std::set{kxGetMPClipTexture(viewers[0].pipe(), 0),
                            kxGetMPClipTexture(viewers[1].pipe(), 0)}));
        EXPECT_EQ(foundBy(2), nullptr);
    });
}

TEST_F(FreshProcess, NumbersNeedTheCounterAndRunOutAfterFiftyProcesses) {
    expectToPass([] {
        ASSERT_TRUE(kxMultiprocess());
        const support::Notices notices;
        EXPECT_FALSE(attempt(processNumber));
        EXPECT_TRUE(notices.contains("kxdInitConverter_spherepatch3 has not been called"));

        kxdInitConverter_spherepatch3();
        for (int expected = 0; expected < 50; ++expected) {
            // The child hands its number back as its exit status, which holds 8 bits and so has
            // room for 0 to 49. Waiting before the next fork keeps the numbers in order, and _exit
            // leaves the parent's exit handlers and buffers alone.
            if (fork() == 0) _exit(processNumber());
            int status = 0;
            wait(&status);
            EXPECT_EQ(WEXITSTATUS(status), expected);
        }
        // The parent still has no number, and is the fifty-first to ask. A failure is not
        // remembered, so both calls report it.
        EXPECT_FALSE(attempt(processNumber));
        EXPECT_FALSE(attempt(processNumber));
        EXPECT_EQ(notices.count("Assertion failed: mykxpid < MAXKXPIDS"), 2);
    });
}

TEST_F(FreshProcess, SmartCallbacksApplyOnlyWhatChangedSinceTheRingBefore) {
    for (const bool smart : {false, true}) {
        expectToPass([smart] {
            Sphere sphere;
            sphere.setVariable("_SPHEREPATCH_SMART_CULLBACKS", smart ? "" : "0");
            const Scene scene = sphere.load({{"huge.ct"}});
            Viewer viewer = view(scene, lowEye);
            kxGetMPClipTexture(viewer.pipe(), 0)->setLimits({.maxLOD = {9, 9}});
            for (int frame = 0; frame < 2; ++frame) {
                cullFrame(scene, viewer, [&](const kxNode* ring, kxMPClipTexture& inPipe) {
                    // Puts 0 in place of the value just read. If the next ring skips maxLOD
                    // because it has not changed, the 0 is still there; if it applies it, the
                    // limits make it 9. In smart mode only the first ring of each frame does so.
                    const bool isApplied = std::exchange(inPipe.applied.maxLOD, 0) == 9;
                    EXPECT_EQ(isApplied, !smart || paramsOf(ring).childIndex == 0);
                });
            }
        });
    }
}

TEST_F(FreshProcess, TheLeakTestRunsToItsEnd) {
    const auto run = [] {
        setenv("_KXCLIPRINGSNODE_LEAK_TEST", "", 1);
        // At the end of input each wait for Return is over at once.
        ASSERT_TRUE(std::freopen("/dev/null", "r", stdin));
        // A death test matches only standard error, so what is printed to standard output is sent
        // there as well.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        const kx::Ref node = new ClipRingsNode(1, 1, 1, 1, nullptr, nullptr);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(1),
                "Testing ClipRingsNode, please wait...\n(    ( \\.\\.\\.){10} Hit return to "
                "continue: ){5}Done testing ClipRingsNode.\nBut since [^\n]* die now.\n$");
}

}  // namespace
}  // namespace spherepatch
