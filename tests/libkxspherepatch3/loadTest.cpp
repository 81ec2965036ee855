/*
 * Takes sphere patch files through the whole loader and checks the scene, the notices and the
 * printed listing that come out. Most tests write a text or a list of patches with the fixture,
 * load it, and read the surviving patches back from the root of the scene. The Splitting tests
 * look at how later patches cut earlier ones, and compare the result with a plain point by point
 * search. Settings come from environment variables, which have to be set before the load that they
 * should affect.
 */
#include <filesystem>
#include <limits>
#include <random>

#include "libkxspherepatch3/kxspherepatch.h"
#include "libkxspherepatch3/scene.h"
#include "libkxspherepatch3/settings.h"
#include "libkxspherepatch3/sphereFixture.h"
#include "libkxspherepatch3/splitting.h"

namespace spherepatch {
namespace {

using support::Scene;
using support::SpherePatch;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

using Load = SphereTest;
using Splitting = SphereTest;

// The span refers to patches that the scene keeps, so the scene has to outlive it, and a change
// made through it changes the scene's own patches.
std::span<InputPatchParams> patchesIn(const Scene& scene) {
    return patchesOf(kx::cast<kxGroup>(scene.root()));
}

// Each low value is followed by its high one, unlike the order in which a PatchArea is
// initialised, where lon0, lat0, s0 and t0 come before the other corner.
std::vector<double> numbersOf(const PatchArea& p) {
    return {p.lon0, p.lon1, p.lat0, p.lat1, p.s0, p.s1, p.t0, p.t1};
}

// The count includes the descriptor that the iterator itself holds, so it means something only
// when compared with another call. It relies on the proc file system of Linux.
std::ptrdiff_t numOpenFiles() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

TEST_F(Load, ReadsVariablesInAnyOrderAndPassesOverOtherLines) {
    const Scene scene = loadText(
        "  # lon0 = 1\n\nlatsegs 12\nfoo = 3\nlat0 = north\n"
        "t1=1/4\n lat1 = -10\nlon0 = 90 / 4\nlon1 = 10 / x\n"
        "s0 = 0\ns1 = 1\nt0 = 0\ntex = plain.rgb trailing words\nlat0 = 20");
    ASSERT_TRUE(scene);
    ASSERT_EQ(patchesIn(scene).size(), 1u);
    // The file gives lon0 = 22.5 and lon1 = 10, so the loader swaps them and swaps s0 and s1 along
    // with them, and does the same for lat and t. The picture thus stays where it was. "lat0 =
    // north" cannot have counted as a definition, since the later "lat0 = 20" would then be an
    // error.
    EXPECT_THAT(numbersOf(patchesIn(scene)[0]), ElementsAre(10, 22.5, -10, 20, 1, 0, 0.25, 0));
    EXPECT_EQ(notices.text(), "");
}

TEST_F(Load, MakesOneNodeForEachTextureInTheOrderOfTheirNames) {
    setVariable("_KXSPHEREPATCH_RADIUS", "7");
    const Scene scene = load({{"small.ct", 0, 10},
                              {"plain.rgb", 10, 20},
                              {"NULL", 20, 30},
                              {"huge.ct", 30, 40},
                              {"small.ct", 40, 50}});
    EXPECT_EQ(scene.outline(), "Group(DoubleDCS(ClipRingsNode ClipRingsNode ClipRingsNode))");
    std::vector<std::pair<std::string, int>> nodes;
    for (const auto* node : scene.all<ClipRingsNode>()) {
        nodes.emplace_back(node->texture()->getName(), node->maxNumRings());
    }
    // The sizes are powers of two, 2^25 against 2^15, and the ring ratio is 2, so ten more
    // doublings give ten more rings, 21 against 11. An ordinary image needs a single ring.
    EXPECT_EQ(nodes, (decltype(nodes){{"huge.ct", 21}, {"plain.rgb", 1}, {"small.ct", 11}}));
    // The NULL patch has no node and is dropped from the patches once it has cut the others.
    EXPECT_EQ(patchesIn(scene).size(), 4u);
    EXPECT_THAT(listing, HasSubstr("    small.ct: vSize=32768, ringRatio=2, maxNumRings=11\n"));
    kxSphere bound;
    EXPECT_EQ(scene.all<kxDoubleDCS>()[0]->getBound(&bound), KxBoundStatic);
    EXPECT_EQ(bound.radius, 7);
}

TEST_F(Load, ANodeHasRoomForItsOwnPatchesAlone) {
    const Scene scene = load({{"huge.ct", 0, 10}, {"plain.rgb", 10, 20}, {"plain.rgb", 20, 30}});
    // The rings are children that a frame builds, so one has to run before getChild(0) can be
    // asked for.
    view(scene, {0, -3, 0}).runFrames(1);
    std::vector<std::size_t> room;
    for (const auto* node : scene.all<ClipRingsNode>()) {
        const kxVec3* vertices = paramsOf(node->getChild(0)).parentFluxData->sharedVerts.data();
        // The room is worked out from the size in bytes of the memory block, not from the number
        // of vertices in use.
        room.push_back(kxMemory::getSize(vertices) / sizeof *vertices);
    }
    EXPECT_THAT(room, ElementsAre(3260, 3708));
}

TEST_F(Load, AFileWithoutPatchesGivesAnEmptySphereAndSaysSoWithTheTextNotUnderstood) {
    const std::string empty =
        "kxdLoadFile_spherepatch3(\"test.spherepatch3\"): no patch found, so the sphere is empty";
    const auto noPatch = [&](int lines, int first) {
        return empty + "; " + std::to_string(lines) +
               " line(s) not understood, the first at line " + std::to_string(first);
    };
    const std::pair<std::string, std::string> cases[] = {
        {"", empty},
        {"# nothing\n\n \t\nlatsegs 12\n", empty},
        {"#" + std::string(3000, '-') + "\n", empty},
        {support::spherePatchFile({{"NULL"}}), ""},
        {"hello world", noPatch(1, 1)},
        {"# a sky\n\nfoo = 3\nlon0 = east\n" + std::string(1500, 'x') + "\n", noPatch(4, 3)},
        {std::string("\x01\xda\0\x01", 4), noPatch(1, 1)},
        {std::string(16, '\0'), noPatch(1, 1)},
    };
    for (const auto& [text, warning] : cases) {
        notices.clear();
        const Scene scene = loadText(text);
        view(scene, {0, -3, 0}).runFrames(1);
        EXPECT_EQ(scene.outline(), "Group(DoubleDCS)") << text;
        EXPECT_EQ(notices.text(), warning.empty() ? "" : warning + "\n") << text;
    }
}

TEST_F(Load, FallsBackOnTheNamesOfEarlierVersions) {
    EXPECT_FALSE(kxdLoadFile_spherepatch3("sky.spherepatch3"));
    EXPECT_THAT(notices.texts(), ElementsAre(HasSubstr("Trying \"sky.spherepatch2\"..."),
                                             HasSubstr("Trying \"sky.spherepatch\"...")));
    // The older name has to come first. Its file stays in the folder, and once "sky.spherepatch2"
    // exists the search stops there after one try.
    for (const auto& [name, tries] : {std::pair{"sky.spherepatch", 2}, {"sky.spherepatch2", 1}}) {
        notices.clear();
        dir.write(name, "");
        outputOf([] { EXPECT_TRUE(Scene(kxdLoadFile_spherepatch3("sky.spherepatch3"))); });
        EXPECT_EQ(notices.count("Trying"), tries);
    }
    EXPECT_FALSE(kxdLoadFile_spherepatch3(""));
    EXPECT_FALSE(kxdLoadFile_spherepatch3(nullptr));
}

TEST_F(Load, AnIncompletePatchIsReportedWithWhatItLacks) {
    const std::string partial = "tex = a\nlon0 = 0\nlon1 = 1\nlat0 = 0\ns0 = 0\ns1 = 1\nt0 = 0\n";
    EXPECT_FALSE(loadText(partial + "lon1 = 2\n"));
    EXPECT_THAT(
        notices.texts(),
        ElementsAre("kxdLoadFile_spherepatch3(\"test.spherepatch3\", line 8): variable lon1 "
                    "redefined before variable(s) defined:",
                    "    lat1", "    t1"));
    notices.clear();
    EXPECT_FALSE(loadText(partial));
    EXPECT_THAT(notices.texts(),
                ElementsAre(HasSubstr("end-of-file reached while"), "    lat1", "    t1"));
}

TEST_F(Load, ABadFileGivesNoNodeAndLeavesNothingBehind) {
    dir.write("oblong.ct", "virtualSize 1024 512\nclipSize 256\n");
    // The bad patch follows a good one, so the load fails with something already read that has to
    // be given back.
    const auto after = [](const SpherePatch& patch) {
        return support::spherePatchFile({{"huge.ct", -10, -5}, patch});
    };
    std::vector<SpherePatch> tooMany, crossing;
    // 9 patches use the clip texture and 132 the image. It is the image's node that gets too big:
    // with the last patch taken off, 131 of them fit within the 65536 vertices and the load
    // succeeds.
    for (double i = 0; i < 141; ++i) tooMany.push_back({i < 9 ? "huge.ct" : "plain.rgb", i, i + 1});
    // 160 bands round the sphere are crossed by 160 strips from pole to pole. Every strip cuts
    // every band, which would leave 160 * 161 pieces of the bands alone.
    for (double i = -80; i < 80; ++i) crossing.push_back({"NULL", -180, 180, i, i + 0.5});
    for (double i = -80; i < 80; ++i) crossing.push_back({"NULL", i, i + 0.5});

    // Zero widths come from the defaults: s1 = 0 meets s0 = 0, and t0 = 1 meets t1 = 1. In the
    // last case the first patch is 2e15 degrees wide, so the second would cut it once in each of
    // some 5.6e12 turns.
    const std::pair<std::string, const char*> cases[] = {
        {"lon0 = 90 / 0\n", "denominator != 0. in kxspherepatch"},
        {after({.tex = "a", .lat0 = -91}), "INRANGE(-90 <=, patch->lat0, <= 90) in"},
        {after({.tex = "a", .lat1 = notANumber}), "INRANGE(-90 <=, patch->lat1, <= 90) in"},
        {after({.tex = "a", .s1 = 0}), "patch->s0 != patch->s1 in"},
        {after({.tex = "a", .t0 = 1}), "patch->t0 != patch->t1 in"},
        {after({.tex = "a", .lon0 = -infinity}), "patch->lon0"},
        {after({.tex = "a", .lon1 = 1e300}), "patch->lon1"},
        {after({.tex = "a", .s0 = notANumber}), "isfinite(patch->s1 - patch->s0)"},
        {after({.tex = "a", .t1 = infinity}), "isfinite(patch->t1 - patch->t0)"},
        {after({"missing.rgb", 0, 5}), "couldn't load texture \"missing.rgb\""},
        {after({"missing.ct", 0, 5}), "couldn't load clip texture \"missing.ct\""},
        {after({"oblong.ct", 0, 5}), "vSizeS == vSizeT in clipringsnode"},
        {support::spherePatchFile(tooMany), "INRANGE(0 <, _maxNumVerts, <= (1<<16))"},
        {support::spherePatchFile(crossing), "nPieces <= maxNumPieces"},
        {support::spherePatchFile({{"a", -1e15, 1e15}, {"b"}}), "nPiecesMade <= maxNumPiecesMade"},
    };
    const auto allocations = kxGetNumAllocations();
    const auto openFiles = numOpenFiles();
    for (const auto& [text, message] : cases) {
        notices.clear();
        EXPECT_FALSE(loadText(text)) << message;
        EXPECT_THAT(notices.text(), HasSubstr(message));
        // The count is compared after each case and not once at the end, so that a leak is
        // reported with the message of the load that caused it.
        EXPECT_EQ(kxGetNumAllocations(), allocations) << message;
    }
    tooMany.pop_back();
    EXPECT_TRUE(load(tooMany));
    EXPECT_EQ(numOpenFiles(), openFiles);
}

TEST_F(Load, SettingsComeFromTheEnvironment) {
    setVariable("_KXSPHEREPATCH_DEBUG", "");
    setVariable("_KXSPHEREPATCH_NRINGS", "-2.9");
    setVariable("_KXSPHEREPATCH_TRADEOFF", "0.25 or so");
    // A variable that is set but empty counts as 1. Numbers are read as far as they go and cut
    // towards zero for whole settings, so -2.9 gives -2, and a variable that is not set keeps its
    // default.
    EXPECT_EQ(settings.debug, 1);
    EXPECT_EQ(settings.nRings, -2);
    EXPECT_EQ(settings.tradeoff, 0.25f);
    EXPECT_EQ(settings.maxSegsLon, 72);
}

TEST_F(Load, ASettingThatCannotWorkIsAFatalError) {
    // 73 is too many as a minimum because the default maximum is 72. A ring ratio of 1.000001 is
    // above 1 but still refused: it would take about 693,000 rings to double the radius once.
    const std::pair<const char*, const char*> cases[] = {
        {"_KXSPHEREPATCH_MAXSEGSLON", "0"},    {"_KXSPHEREPATCH_MAXSEGSLAT", "1e30"},
        {"_KXSPHEREPATCH_MINSEGSLON", "73"},   {"_KXSPHEREPATCH_MINSEGSLAT", "-1"},
        {"_KXSPHEREPATCH_RINGRATIO", "1"},     {"_KXSPHEREPATCH_RINGRATIO", "1.000001"},
        {"_KXSPHEREPATCH_RADIUS", "0"},        {"_KXSPHEREPATCH_RADIUS", "inf"},
        {"_KXSPHEREPATCH_PATCHSHRINK", "nan"}, {"_KXSPHEREPATCH_GLOBALSHRINK", "0"},
    };
    for (const auto& [name, value] : cases) {
        setVariable(name, value);
        EXPECT_FALSE(load({{"huge.ct"}})) << name << '=' << value;
        ASSERT_EQ(notices.all().size(), 1u);
        EXPECT_EQ(notices.all()[0].level, KxNotifyFatal);
        notices.clear();
        // Without this the bad value would stay in force and the next case would fail for the
        // wrong reason.
        clearVariables();
    }
}

TEST_F(Splitting, ListsThePatchesAndEachCutAndJoin) {
    load({{"plain.rgb", 0, 40, 0, 40}, {"NULL", 10, 20, 10, 20}, {"NULL", 10, 40, 0, 40}});
    EXPECT_THAT(listing, testing::StartsWith(R"(Before splitting:
    3 patches:
        patch 0: tex name = "plain.rgb"
            lon0 = 0  lat0 = 0  s0 = 0  t0 = 0
            lon1 = 40  lat1 = 40  s1 = 1  t1 = 1
)"));
    // Patch 1 cuts a hole in patch 0 and leaves four parts. Patch 2 then takes away all that lies
    // east of 10, including patch 1, so three parts 10 degrees wide remain, stacked at latitudes
    // 0..10, 10..20 and 20..40. Two joins make them one again, with s1 = 10 / 40. The area is 10 *
    // 40 + 30 * 40 = 1600 square degrees out of 360 * 180.
    EXPECT_THAT(listing, testing::EndsWith(R"(
patch 1(originally 1) splits 0(originally 0) into (bottom) (left) (right) (top) 4 parts
patch 5(originally 2) splits 0(originally 0) into (left) 1 parts
patch 5(originally 2) splits 1(originally 0) into 0 parts
patch 4(originally 2) splits 2(originally 0) into (left) 1 parts
patch 4(originally 2) splits 3(originally 1) into 0 parts
JOINING patch 1 into patch 0 (both originally 0) of plain.rgb
JOINING patch 1 into patch 0 (both originally 0) of plain.rgb
After splitting:
    2 patches:
        patch 0(originally 0): tex name = "plain.rgb"
            lon0 = 0  lat0 = 0  s0 = 0  t0 = 0
            lon1 = 10  lat1 = 40  s1 = 0.25  t1 = 1
        patch 1(originally 2): tex name = "NULL"
            lon0 = 10  lat0 = 0  s0 = 0  t0 = 0
            lon1 = 40  lat1 = 40  s1 = 1  t1 = 1
    total area = 1600 (0.024691358024691357 of sphere)
)"));
}

/// The texture coordinates of a patch at a point, if it covers that point in any turn.
template <class Patch>
std::optional<kxVec2d> texCoordAt(const Patch& p, double lon, double lat) {
    // Brings the offset from the west edge into 0..360: for lon = 5 and lon0 = 350 it is -345 +
    // 360 = 15.
    const double east = lon - p.lon0 - 360 * std::floor((lon - p.lon0) / 360);
    // The west and south edges belong to the patch and the east and north ones do not, so a point
    // on a shared edge is covered once.
    if (east >= p.lon1 - p.lon0 || lat < p.lat0 || lat >= p.lat1) return std::nullopt;
    return kxVec2d{std::lerp(p.s0, p.s1, east / (p.lon1 - p.lon0)),
                   std::lerp(p.t0, p.t1, (lat - p.lat0) / (p.lat1 - p.lat0))};
}

TEST_F(Splitting, AtEveryPointOnlyTheLastPatchShowsWithItsOwnCoordinates) {
    // The fixed seed gives the same patches on each run, so a failure can be repeated.
    std::mt19937 random(1);
    const auto between = [&](double lo, double hi) {
        return std::uniform_real_distribution(lo, hi)(random);
    };
    for (int round = 0; round < 40; ++round) {
        // Whole multiples of 30 make shared edges, and so pieces to join.
        const auto angle = [&](double lo, double hi) {
            return round % 2 ? between(lo, hi) : 30 * std::round(between(lo, hi) / 30);
        };
        std::vector<SpherePatch> file;
        for (int i = 0; i < 7; ++i) {
            const double west = angle(-720, 720);
            // The smallest width, 20, rounds to 30, and the upper latitude is at least 30 after
            // rounding while the lower is at most 0. No patch can therefore shrink to nothing in
            // the rounds that snap.
            file.push_back({i == 4 ? "NULL" : "plain.rgb", west, west + angle(20, 360),
                            angle(-90, 0), angle(20, 90), between(-1, 1), between(-1, 1),
                            between(-1, 1), between(-1, 1)});
        }
        const Scene scene = load(file);
        ASSERT_TRUE(scene) << notices.text();

        for (int sample = 0; sample < 300; ++sample) {
            const double lon = between(-180, 180), lat = between(-90, 90);
            // The expected answer comes from searching the file backwards for the last patch that
            // covers the point. It is -1 where none does.
            int top = 6;
            while (top >= 0 && !texCoordAt(file[top], lon, lat)) --top;
            int covering = 0;
            for (const InputPatchParams& piece : patchesIn(scene)) {
                const auto found = texCoordAt(piece, lon, lat);
                if (!found) continue;
                ++covering;
                ASSERT_EQ(piece.origIndex, top);
                // A piece has to carry on the picture of the patch that it was cut from, so its
                // coordinates are compared with those of the whole patch.
                EXPECT_NEAR(found->x, texCoordAt(file[top], lon, lat)->x, 1e-9);
                EXPECT_NEAR(found->y, texCoordAt(file[top], lon, lat)->y, 1e-9);
            }
            // Patch 4 is the NULL one, so where it is on top there must be a hole.
            ASSERT_EQ(covering, top >= 0 && top != 4 ? 1 : 0) << listing;
        }
    }
}

TEST_F(Splitting, APatchManyTurnsAwayIsBroughtRoundAtOnce) {
    // 3.6e14 is far below 2^53, so adding or taking 10 is exact. The NULL patch amounts to -10..10
    // and removes the first half of 0..20, which leaves s to start at 0.5.
    const double turns = 360 * 1e12;
    const Scene scene = load({{"plain.rgb", 0, 20}, {"NULL", turns - 10, turns + 10}});
    ASSERT_EQ(patchesIn(scene).size(), 1u);
    EXPECT_THAT(numbersOf(patchesIn(scene)[0]), ElementsAre(10, 20, -90, 90, 0.5, 1, 0, 1));
}

TEST_F(Splitting, ShrinkingScalesAboutTheCentreAndThenAboutTheOrigin) {
    setVariable("_KXSPHEREPATCH_PATCHSHRINK", "0.5");
    setVariable("_KXSPHEREPATCH_GLOBALSHRINK", "0.25");
    const Scene scene = load({{"plain.rgb", 0, 80, 0, 16}});
    // Halved about its centre (40, 8), the patch is 20..60 by 4..12, and a quarter of that is
    // 5..15 by 1..3.
    EXPECT_THAT(numbersOf(patchesIn(scene)[0]), ElementsAre(5, 15, 1, 3, 0, 1, 0, 1));
    shrinkPatches(patchesIn(scene), 0.25, 1, 1.0 / 32, 1);
    // Here it grows fourfold about (10, 2), to -10..30 by -2..6, and then 32 times about the
    // origin. That would put the upper latitude at 192, but it is held at 90.
    EXPECT_THAT(numbersOf(patchesIn(scene)[0]), ElementsAre(-320, 960, -64, 90, 0, 1, 0, 1));
}

}  // namespace
}  // namespace spherepatch
