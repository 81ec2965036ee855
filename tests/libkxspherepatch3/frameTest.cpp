/*
 * Moves an eye around loaded spheres and checks the geometry and clip texture centre that each
 * application frame produces. The sphere has radius 1, and eye heights are given in radii.
 * Variables, patches and terminal commands are changed between frames, as each frame reads them
 * anew. Notices gather in the fixture, so an empty text at the end of a test also shows that the
 * frames before it raised no complaint. The Terminal tests replace standard input by a pipe and
 * compare what each frame prints.
 */
#include <unistd.h>

#include <cmath>
#include <limits>
#include <random>

#include "libkxspherepatch3/globalGrid.h"
#include "libkxspherepatch3/scene.h"
#include "libkxspherepatch3/settings.h"
#include "libkxspherepatch3/sphereFixture.h"

namespace spherepatch {
namespace {

using support::Scene;
using support::Viewer;
using testing::ElementsAre;
using testing::HasSubstr;

using Frame = SphereTest;

kxVec3 above(double lon, double lat, double height) {
    return kxVec3::from(pointOnSphere(lon, lat) * (1 + height));
}

/// A direction at this angle from `axis`, in radians, on a random side.
kxVec3d offAxis(const kxVec3d& axis, double angle, std::mt19937& random) {
    // The cross product with a random vector is perpendicular to the axis, and normal distribution
    // favours no side. `axis` must have length 1, or the result would not lie at the angle asked
    // for.
    std::normal_distribution<double> normal;
    const kxVec3d side = axis.cross({normal(random), normal(random), normal(random)}).normalized();
    return axis * std::cos(angle) + side * std::sin(angle);
}

TEST_F(Frame, AlongAFlightEachVisiblePointIsDrawnOnce) {
    // The second patch lies across the date line, reaches a pole and has its s reversed.
    const Scene scene = load({{"huge.ct"}, {"small.ct", 150, 210, -30, 90, 1, 0}});
    const auto nodes = scene.all<ClipRingsNode>();
    Viewer viewer = view(scene, {});
    std::mt19937 random(1);
    // The stops include both poles, the date line and places a hundredth of a degree inside a
    // patch edge: -150.01 is 209.99, just short of 210.
    const kxVec2d route[] = {{0, 0},    {20, 60},      {40, 89.9}, {0, 90},  {-150.01, 85},
                             {180, 10}, {-179.9, -30}, {179, -70}, {0, -90}, {-3, -89.999}};

    for (const double height : {1e4, 3.0, 0.1, 1e-3, 1e-5, 3e-7}) {
        for (const kxVec2d& stop : route) {
            SCOPED_TRACE(testing::Message() << stop.x << ',' << stop.y << " at " << height);
            const kxVec3d eye = kxVec3d::from(above(stop.x, stop.y, height));
            viewer.moveEye(kxVec3::from(eye));
            viewer.runFrames(1);
            ASSERT_EQ(notices.text(), "");

            // Positions are floats relative to the eye.
            const auto rounding = static_cast<float>(3e-7 * (1 + height));
            for (const support::Vertex& vertex : scene.vertices()) {
                // The vertices lie on the sphere or slightly within it, never outside.
                ASSERT_LE(vertex.position.length(), 1 + rounding);
                ASSERT_GE(vertex.position.length(), 0.99f - rounding);
            }

            const std::vector<Cell> cells[] = {cellsOf(*nodes[0]), cellsOf(*nodes[1])};
            const auto timesDrawn = [&](int node, kxVec2d texCoord) {
                return std::count_if(cells[node].begin(), cells[node].end(),
                                     [&](const Cell& cell) { return cell.holds(texCoord); });
            };
            // Fractions of the way from the point below the eye to the horizon. The rim is tried
            // three times, each time on another random side.
            for (const double part : {1e-3, 0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.999, 0.999, 0.999}) {
                // The angle at the sphere's centre between the eye and the horizon: at height 3 it
                // is acos(1/4), about 75.5 degrees.
                const double horizon = std::acos(1 / eye.length());
                const kxVec3d p = offAxis(eye.normalized(), part * horizon, random);
                const double lon = toDegrees(std::atan2(p.x, -p.y));
                const double lat = toDegrees(std::atan2(p.z, std::hypot(p.x, p.y)));
                const bool isOnSecond = std::abs(lon) > 150 && lat > -30;
                // The second patch runs from 150 to 210, so western longitudes are taken a turn
                // further: -160 becomes 200, and its reversed s is (210 - 200) / 60 = 1/6.
                const double east = lon < 0 ? lon + 360 : lon;
                // The flag stands for a count of 1 or 0. Together the two lines demand that one
                // patch holds the point in exactly one cell and the other in none.
                EXPECT_EQ(timesDrawn(0, {(lon + 180) / 360, (lat + 90) / 180}), !isOnSecond);
                EXPECT_EQ(timesDrawn(1, {(210 - east) / 60, (lat + 30) / 120}), isOnSecond);
            }
        }
    }
}

TEST_F(Frame, ASliverThatRoundingLeavesBetweenTwoCutsStaysASliver) {
    // The holes meet at 100.2, but the first gets there by a turn and so falls just short.
    const Scene scene = load({{"plain.rgb"}, {"NULL", -360, -259.8}, {"NULL", 100.2, 360}});
    // The eye stands 0.2 degrees from the seam, so the sliver is in full view. Its area is
    // measured, as a few triangles are allowed to remain.
    view(scene, above(100, 0, 2)).runFrames(1);
    double area = 0;
    for (const auto& triangle : scene.triangles()) area += triangle.areaVector().length();
    EXPECT_LT(area, 1e-5);
}

TEST_F(Frame, AnEyeOnOrInsideTheSphereSeesATinyDisk) {
    const Scene scene = load({{"huge.ct"}});
    Viewer viewer = view(scene, {});
    // On the surface, at the centre, where the eye has no direction at all, and halfway up inside.
    for (const kxVec3 eye : {kxVec3{0, -1, 0}, {0, 0, 0}, {0, 0, 0.5}}) {
        viewer.moveEye(eye);
        viewer.runFrames(1);
        EXPECT_FALSE(scene.vertices().empty());
        EXPECT_LT((scene.bounds().max - scene.bounds().min).length(), 1e-6);
    }
    EXPECT_EQ(notices.text(), "");
}

TEST_F(Frame, TheSphereKeepsItsPlaceAndSizeWhileItsTransformFollowsTheEye) {
    setVariable("_KXSPHEREPATCH_RADIUS", "2");
    const Scene sphere = load({{"plain.rgb"}});
    const Scene world(new kxSCS(kxMatrix::translation(100, 0, 0)));
    kx::cast<kxGroup>(world.root())->addChild(sphere.root());
    Viewer viewer = view(world, {106, 0, 0});

    // The eye is 6 from the centre of a sphere of radius 2, so the transform moves by 3 radii.
    // With translation off it stays at the origin, and the bounds must come out the same.
    for (const auto& [noTranslate, origin] : {std::pair{"0", kxVec3d{3, 0, 0}}, {"1", {}}}) {
        setVariable("_KXSPHEREPATCH_NO_TRANSLATE", noTranslate);
        viewer.runFrames(1);
        EXPECT_EQ(sphere.all<kxDoubleDCS>()[0]->getMat().getRow(3), origin);
        EXPECT_NEAR(world.bounds().max.x, 102, 0.01);
        // Only the part that faces the eye is drawn. From 3 radii away it ends at a third of the
        // radius, x = 100.67.
        EXPECT_GT(world.bounds().min.x, 100);
    }
    EXPECT_EQ(sphere.outline(), "Group(DoubleDCS(ClipRingsNode(Geode)))");
    EXPECT_EQ(kxGetCullResult(), KxCullAllInside);
}

TEST_F(Frame, OnlyTheFirstChannelOfAFrameShapesTheSphere) {
    const Scene scene = load({{"plain.rgb"}});
    Viewer viewer = view(scene, {3, 0, 0});
    // Looks at the sphere from the opposite side. If it had a say, vertices with negative x would
    // appear.
    auto* second = new kxChannel(viewer.pipe());
    second->setScene(scene.root());
    second->setViewMat(kxMatrix::translation(-3, 0, 0));
    viewer.runFrames(2);
    EXPECT_GT(scene.bounds().min.x, 0);
    EXPECT_EQ(notices.text(), "");
}

TEST_F(Frame, TheClipTextureIsCentredOnTheClosestPointOfItsPatches) {
    const Scene scene = load({{"huge.ct", 0, 120, -20, 20}, {"huge.ct", 230, 260, -10, 30}});
    const ClipRingsNode& node = *scene.all<ClipRingsNode>()[0];
    Viewer viewer = view(scene, {-3, 0, 0});
    kxMPClipTexture& master = *node.getMPClipTexture();
    master.setLODBias(KxLODBiasUnset, -1.5f, 0);
    viewer.channel()->perspective = {-0.5, 0.5, -0.5, 0.5, 1, 100};
    viewer.runFrames(1);

    int s, t;
    master.getCenter(&s, &t, nullptr);
    // The eye is above longitude 270. The nearest point is on the second patch, at its edge of 260
    // degrees on the equator: s is 1, and t is (0 + 10) / (30 + 10) = 1/4.
    EXPECT_EQ(s, hugeSize);
    EXPECT_EQ(t, hugeSize / 4);
    // The law of cosines for an eye 3 from the centre and a point 10 degrees away on the surface:
    // about 2.02.
    const double distance = std::sqrt(3 * 3 + 1 - 2 * 3 * std::cos(toRadians(10)));
    EXPECT_NEAR(master.getTexLoadTimeFrac(), 1 / distance, 1e-6);
    EXPECT_EQ(master.getTexLoadTime(), -1);
    // A pixel covers 1/512 of a radius, and the texture at its widest 120 degrees.
    const double texelsSeen = 512 * toRadians(120);
    EXPECT_NEAR(paramsOf(node.getChild(0)).parentFluxData->minLODTexPix,
                25 - 1.5 - std::log2(texelsSeen), 1e-4);
}

TEST_F(Frame, RingsGrowFromTheFinestCellUnlessTheirNumberIsSet) {
    const Scene scene = load({{"huge.ct"}});
    const ClipRingsNode& node = *scene.all<ClipRingsNode>()[0];
    Viewer viewer = view(scene, {0, -11, 0});
    const auto firstRadii = [&] {
        viewer.runFrames(1);
        const auto& rings = paramsOf(node.getChild(0)).parentFluxData->ringPreCullParamss;
        std::vector<float> radii;
        // The last ring has no outer edge and is marked by the largest float, so a list of n radii
        // stands for n + 1 rings.
        for (int i = 0; rings[i].outer < std::numeric_limits<float>::max(); ++i) {
            radii.push_back(rings[i].outer);
        }
        return radii;
    };
    const float cell = 5 / 180.0f;
    EXPECT_THAT(firstRadii(), ElementsAre(cell, 2 * cell, 4 * cell, 8 * cell, 16 * cell));
    InputPatchParams& patch = patchesOf(kx::cast<kxGroup>(scene.root()))[0];
    // Changes the loaded patch in place; the next frame picks it up without a reload.
    patch.s1 = 9;
    EXPECT_THAT(firstRadii(), testing::Contains(0.125f));
    patch.s1 = 1;
    setVariable("_KXSPHEREPATCH_NRINGS", "3");
    EXPECT_THAT(firstRadii(), ElementsAre(0.25, 0.5));

    // Leaves the number to the code again. So close to the surface it comes to 36 rings, more than
    // the 21 allowed.
    setVariable("_KXSPHEREPATCH_NRINGS", "-1");
    setVariable("_KXSPHEREPATCH_DEBUG", "1");
    viewer.moveEye({0, -1, 0});
    viewer.runFrames(1);
    EXPECT_THAT(notices.text(), HasSubstr("Clamping nRings from 36 to 21 for huge.ct"));
    // On the sphere the eye counts as 2^-30 above it, and sees a disk of that radius.
    EXPECT_THAT(notices.text(),
                HasSubstr("HAT = 9.3132257461547852e-10, eye Lon,Lat = 0,0 "
                          "visDiskRadiusLon,Lat = 9.3132257461547852e-10,9.3132257461547852e-10"));
}

TEST_F(Frame, AFatalErrorCostsOneFrameOfOneNode) {
    const Scene scene = load({{"huge.ct", -40, 0}, {"plain.rgb", 0, 40}});
    const auto nodes = scene.all<ClipRingsNode>();
    Viewer viewer = view(scene, {0, -3, 0});
    const auto drawn = [&] {
        viewer.runFrames(1);
        return std::pair{nodes[0]->getNumChildren() > 0, nodes[1]->getNumChildren() > 0};
    };
    EXPECT_EQ(drawn(), std::pair(true, true));

    InputPatchParams& patch = patchesOf(kx::cast<kxGroup>(scene.root()))[0];
    // Beyond the pole. The node of this patch is left without rings while the other one is still
    // drawn.
    patch.lat1 = 91;
    EXPECT_EQ(drawn(), std::pair(false, true));
    expectFatal("INRANGE4(-90. <=, lat0, <=, lat1, <= 90.)");
    patch.lat1 = 90;

    // Two rings are too many for the plain texture but not for the clip texture, so now only the
    // second node fails.
    setVariable("_KXSPHEREPATCH_NRINGS", "2");
    EXPECT_EQ(drawn(), std::pair(true, false));
    expectFatal("INRANGE(1 <=, nRings, <= maxNumRings)", "clipringsnode");
    clearVariables();

    for (const float lost : {INFINITY, NAN}) {
        viewer.moveEye({0, lost, 0});
        EXPECT_EQ(drawn(), std::pair(false, false));
        expectFatal("isfinite(eye)");
    }
    viewer.moveEye({0, -3, 0});
    EXPECT_EQ(drawn(), std::pair(true, true));
    EXPECT_EQ(notices.text(), "");
}

TEST_F(Frame, MemoryStaysLevelAfterTheFirstAndGoesWithTheScene) {
    const auto before = kxGetNumAllocations();
    {
        const Scene scene = load({{"huge.ct"}, {"plain.rgb", 0, 40}});
        Viewer viewer = view(scene, {0, -3, 0});
        viewer.runFrames(1);
        const auto afterFirst = kxGetNumAllocations();
        // Thirteen frames, from height 1 down to about 1.9e-6. The lower the eye, the more rings
        // are wanted, so the first frame must already have set aside room for the most.
        for (double height = 1; height > 1e-6; height /= 3) {
            viewer.moveEye(above(-30, 20, height));
            viewer.runFrames(1);
            EXPECT_EQ(kxGetNumAllocations(), afterFirst);
        }
    }
    // Scene and viewer are gone at the end of the block, and everything allocated for them has to
    // be gone too.
    EXPECT_EQ(kxGetNumAllocations(), before);
}

/// Standard input is a pipe into which the test types.
class Terminal : public SphereTest {
protected:
    // originalInput_ is initialised before this body runs and so still refers to the real input.
    Terminal() {
        EXPECT_EQ(pipe(ends_), 0);
        dup2(ends_[0], STDIN_FILENO);
        setVariable("_KXSPHEREPATCH_TTYINPUT", "1");
    }

    ~Terminal() override {
        // Puts the real input back before the descriptors are closed. After hangUp() the writing
        // end is -1, and closing that does nothing.
        dup2(originalInput_, STDIN_FILENO);
        for (const int descriptor : {originalInput_, ends_[0], ends_[1]}) close(descriptor);
    }

    /// What the frame after the typing prints.
    std::string type(std::string_view text) {
        EXPECT_EQ(write(ends_[1], text.data(), text.size()), std::ssize(text));
        return nextFrame();
    }
    std::string nextFrame() {
        return outputOf([&] { viewer.runFrames(1); });
    }
    // Stores -1 so that the destructor does not close a number which may have been given to
    // another file since.
    void hangUp() { close(std::exchange(ends_[1], -1)); }

    Scene scene = load({{"plain.rgb", 0, 40, -10, 10}});
    Viewer viewer = view(scene, {0, -100, 0});

private:
    int originalInput_ = dup(STDIN_FILENO);
    int ends_[2]{};
};

TEST_F(Terminal, EachLineIsAnsweredAndFollowedByThePrompt) {
    // With nothing typed not even the prompt is printed, and the frame does not wait.
    EXPECT_EQ(nextFrame(), "");
    // Spaces around the equals sign are optional, and text after a number is dropped: 3xyz gives
    // 3. The shrink factors end at 1, for 2 as well as for nan. The quotes let a prompt end in a
    // space.
    const std::pair<const char*, const char*> dialogue[] = {
        {"\n", "--> "},
        {"  nph=3xyz\n", "_KXSPHEREPATCH_NO_PRECISION_HACK set to 3\n--> "},
        {"nt = 1\n", "_KXSPHEREPATCH_NO_TRANSLATE set to 1\n--> "},
        {"t = 4\n", "_KXSPHEREPATCH_TRADEOFF set to 4\n--> "},
        {"ps = 2\n", "_KXSPHEREPATCH_PATCHSHRINK set to 1\n--> "},
        {"gs = nan\n", "_KXSPHEREPATCH_GLOBALSHRINK set to 1\n--> "},
        {"prompt = \"now: \"\n", "now: "},
        {"fly\r\n", "Sorry, I don't understand input \"fly\".\nnow: "},
        {"prompt = \"--> \"\n", "--> "},
        {"d = 0\n", "_KXSPHEREPATCH_DEBUG set to 0\n--> "},
        {"cr = 0.5\n", "_KXSPHEREPATCH_COLOR_RINGS saturation set to 0.5\n--> "},
        {"what?\n",
         "\n"
         "  Commands:\n"
         "    help (or ?)\n"
         "    prompt = \"<new prompt string>\"\n"
         "    d = <_KXSPHEREPATCH_DEBUG value>\n"
         "    nph = <_KXSPHEREPATCH_NO_PRECISION_HACK value>\n"
         "    nt = <_KXSPHEREPATCH_NO_TRANSLATE value>\n"
         "    ps = <_KXSPHEREPATCH_PATCHSHRINK value>\n"
         "    gs = <_KXSPHEREPATCH_GLOBALSHRINK value>\n"
         "    t = <_KXSPHEREPATCH_TRADEOFF value>\n"
         "    cr = <_KXSPHEREPATCH_COLOR_RINGS value>\n"
         "\n"
         "--> "},
    };
    for (const auto& [line, answer] : dialogue) EXPECT_EQ(type(line), answer);
    EXPECT_EQ(notices.text(), "");

    type("d = 1\n");
    const auto& frame = *paramsOf(scene.all<kxGeode>()[0]).parentFluxData;
    // The values typed earlier have reached the data from which the frame is drawn.
    EXPECT_EQ(std::tuple(frame.debug, frame.noPrecisionHack, frame.tradeoff), std::tuple(1, 3, 4));
    nextFrame();
    EXPECT_TRUE(notices.contains("kxSpherePatch ttyInput: not ready for reading"));
    type("  nt = 0\n");
    EXPECT_TRUE(notices.contains("Got input \"nt = 0\""));
}

TEST_F(Terminal, ACommandChangesTheNextFrame) {
    const auto eastEdge = [&] { return toDegrees(std::asin(scene.bounds().max.x)); };
    // The settings add up. The patch runs from 0 to 40; halved about its middle it is 10 to 30,
    // and halved again towards longitude 0 it is 5 to 15. With the patch at full size that becomes
    // 0 to 20, then 0 to 40.
    for (const auto& [line, edge] :
         {std::pair{"ps = 0.5\n", 30}, {"gs = 0.5\n", 15}, {"ps = 1\n", 20}, {"gs = 1\n", 40}}) {
        type(line);
        EXPECT_NEAR(eastEdge(), edge, 0.01) << line;
    }
    type("cr = 1\n");
    EXPECT_EQ(scene.vertices().at(0).color, (kxVec4{1, 0, 0, 1}));
}

TEST_F(Terminal, OneWholeLineIsTakenInEachFrameHoweverItArrives) {
    // Each frame takes one line and leaves the rest for later. The last has no line end and must
    // wait without holding up the frame; "5" is joined to it, and the end of input completes it as
    // t = 45.
    type("t = 2\nt = 3\nt = 4");
    EXPECT_EQ(settings.tradeoff, 2);
    nextFrame();
    EXPECT_EQ(settings.tradeoff, 3);
    EXPECT_EQ(nextFrame(), "");
    type("5");
    hangUp();
    nextFrame();
    EXPECT_EQ(settings.tradeoff, 45);
    EXPECT_EQ(notices.text(), "");
    // Nothing is left to read, which is reported as a notice and not on standard output.
    EXPECT_EQ(nextFrame(), "");
    EXPECT_TRUE(notices.contains("kxSpherePatch ttyInput: fgets failed!: "));
}

}  // namespace
}  // namespace spherepatch
