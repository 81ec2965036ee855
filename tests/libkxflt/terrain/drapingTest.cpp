/*
 * Checks that geodes with an adapter are laid on the terrain below them, at their offset above its
 * finest surface. A test builds a file of terrain and small triangles, loads it and compares the
 * vertex positions of the scene with heights that follow from the terrain's height function. The
 * terrain may stand in another file than the geode, so several tests load through a database of
 * files that refer to each other. Others look at the engine that reads the terrain's query
 * results, at the notices, and at what is left allocated once a scene is gone.
 */
#include <gmock/gmock.h>

#include "kx/engine.h"
#include "kx/terrain.h"
#include "libkxflt/fltStates.h"

namespace {

using namespace support;
using testing::ElementsAre;

// Set to 2, this header field makes the tests below treat the file as round earth; files that
// leave it alone are flat.
constexpr std::size_t projectionField = 92;

/// A square of 64 whose base faces lie at 0, and whose finer levels rise to 32 along x = 32.
Terrain ridge(int levels = 3) {
    // At the corners, x = 0 and x = 64, the height is 32 - 32 = 0, which is why the base faces are
    // level. At x = 20 it is 32 - 12 = 20.
    return makeTerrain(
        {.levels = levels, .height = [](double x, double) { return 32 - std::abs(x - 32); }});
}

/// Adds an object of one `unitTriangle` under an adapter.
FltFile& addHut(FltFile& file, Point at, float offset = 2) {
    // Leaves the file at the level where it was. Each hut adds three vertices, so the positions of
    // the second one start at index 3.
    return file.object("hut").adapter(offset).push().unitTriangle(at).pop();
}

FltFile hutOn(const Terrain& terrain, Point at) {
    FltFile file;
    return addHut(file.push().terrain(terrain), at).pop();
}

std::vector<kxVec3> positionsIn(const Scene& scene) {
    std::vector<kxVec3> positions;
    for (const Vertex& vertex : scene.vertices()) positions.push_back(vertex.position);
    return positions;
}

// Follows the terrain's first query array to its first reader. The scene must hold a terrain that
// something was draped on.
const kxEngine* engineOf(const Scene& scene) {
    return kx::cast<kxEngine>(scene.all<kxASD>().at(0)->getQueryArrayFlux(0)->getReader(0));
}

TEST(Draping, OnFlatEarthAGeodeFollowsTheFinestSurfaceAtItsOffset) {
    const Scene scene = load(hutOn(ridge(), {20, 10, 500}));
    // The surface is 20 high at x = 20 and 21 at x = 21, and the offset of 2 comes on top. The 500
    // given in the file has no influence.
    EXPECT_THAT(positionsIn(scene),
                ElementsAre(kxVec3{20, 10, 22}, kxVec3{21, 10, 23}, kxVec3{20, 11, 22}));

    kxBox box;
    EXPECT_EQ(scene.geoSets().at(0)->getBound(&box), KxBoundStatic);
    // The bound reaches from the base faces at 0 to the highest draped vertex at 21 + 2, so it
    // covers coarse levels as well as the finest.
    EXPECT_EQ(box.min, (kxVec3{20, 10, 0}));
    EXPECT_EQ(box.max, (kxVec3{21, 11, 23}));
    EXPECT_TRUE(scene.all<kxGeode>().at(0)->hasStaticBound());

    kxASD* asd = scene.all<kxASD>().at(0);
    // Moving the terrain after the load moves the geode with it, from 23 to 123: the positions are
    // not fixed at load time.
    for (kxASDVert& vertex : asd->vertices()) vertex.position.z += 100;
    kxASDConfig(asd);
    EXPECT_EQ(positionsIn(scene)[1], (kxVec3{21, 10, 123}));
}

TEST(Draping, OnRoundEarthAGeodeMovesAlongTheLineToTheCentre) {
    const Terrain plateau = makeTerrain({.height = [](double, double) { return 40; }});
    // The line through the centre also meets this terrain, at (-30, 0, -40) on the far side. It
    // comes first in the file, so taking the first hit on the whole line would give the wrong one.
    const Terrain antipode =
        makeTerrain({.origin{-60, -32}, .height = [](double, double) { return -40; }});
    FltFile file;
    file.putInHeader<int>(projectionField, 2).push().terrain(antipode).terrain(plateau);
    const Scene scene = load(addHut(file, {60, 0, 80}).pop());
    const std::vector<kxVec3> positions = positionsIn(scene);
    ASSERT_EQ(positions.size(), 3u);
    // The line meets the plateau at (30, 0, 40), and up is (0.6, 0, 0.8) there.
    EXPECT_TRUE(isNear(positions[0], {31.2f, 0, 41.6f})) << positions[0];
    for (const kxVec3& position : positions) {
        // Taking the offset of 2 off again, along each vertex's own direction from the centre,
        // must lead back to the plateau at 40.
        EXPECT_NEAR((position - position.normalized() * 2).z, 40, 1e-4);
    }
}

TEST(Draping, AGeodeOfAReferencedFileLiesOnTheReferrersTerrainAndHasItsRange) {
    const Database database;
    FltFile village;
    database.add("village.flt", addHut(village.push(), {40, 10, 0}, 5).pop());
    // This file has no terrain either, so the hut has to find one two references up.
    database.add("county.flt", FltFile().push().external("village.flt").pop());
    const Scene scene = database.load(
        FltFile().push().external("county.flt").external("county.flt").terrain(ridge()).pop());

    const std::vector<kxVec3> positions = positionsIn(scene);
    ASSERT_EQ(positions.size(), 6u);
    // 24 at x = 40 plus the offset of 5. Index 4 is the second vertex of the second reference: 23
    // at x = 41, plus 5.
    EXPECT_EQ(positions[0], (kxVec3{40, 10, 29}));
    EXPECT_EQ(positions[4], (kxVec3{41, 10, 28}));

    const kxEngine* engine = engineOf(scene);
    EXPECT_EQ(engine->getMode(KxEngineRangeCheck), 1);
    EXPECT_GE(engine->evaluationRange.max, 128);
    EXPECT_EQ(engine->evaluationRange.max, scene.all<kxASD>()[0]->ranges()[1].switchIn);
    // The z of 12 is halfway between the base faces at 0 and the surface at 24; the offset is not
    // part of it.
    EXPECT_EQ(engine->evaluationRange.center, (kxVec3{40.5f, 10.5f, 12}));
}

// The projection that counts is that of the file with the terrain: the village itself leaves the
// field unset.
TEST(Draping, AGeodeOfAFlatFileLiesOnARoundEarthTerrainThatRefersToIt) {
    const Database database;
    FltFile village;
    database.add("village.flt", addHut(village.push(), {60, 0, 80}).pop());
    FltFile globe;
    globe.putInHeader<int>(projectionField, 2).push().external("village.flt");
    const Scene scene = database.load(
        globe.terrain(makeTerrain({.height = [](double, double) { return 40; }})).pop());
    // As on round earth above: the line to the centre meets the plateau at (30, 0, 40).
    EXPECT_TRUE(isNear(positionsIn(scene).at(0), {31.2f, 0, 41.6f})) << positionsIn(scene).at(0);
}

TEST(Draping, ATerrainOfOneLevelGivesNoRange) {
    // One level has no finer one to change to, so there is no distance at which the engine could
    // stop evaluating.
    EXPECT_EQ(engineOf(load(hutOn(ridge(1), {20, 10, 0})))->getMode(KxEngineRangeCheck), 0);
}

TEST(Draping, OnlyATerrainUnderAllOfAGeodeTakesIt) {
    const Terrain wide =
        makeTerrain({.columns = 2, .levels = 1, .height = [](double, double) { return -7; }});
    FltFile file;
    file.push().terrain(ridge()).terrain(wide);
    // This hut spans x = 63.5 to 64.5 and so crosses the ridge's edge at 64. The wide terrain has
    // two columns and holds all of it: -7 + 2 = -5.
    addHut(file, {63.5, 10, 0});
    addHut(file, {500, 10, 3});
    const Notices notices(KxNotifyDebug);
    const std::vector<kxVec3> positions = positionsIn(load(file.pop()));
    EXPECT_EQ(positions.at(0), (kxVec3{63.5f, 10, -5}));
    // Below x = 500 there is no terrain, so the position stays as it was in the file, without the
    // offset.
    EXPECT_EQ(positions.at(3), (kxVec3{500, 10, 3}));
    EXPECT_EQ(notices.count("maybe aligns"), 1);
    EXPECT_EQ(notices.count("won't align"), 1);
    EXPECT_EQ(notices.count("doesn't align"), 2);
}

TEST(Draping, FurtherGeosetsAndAdaptersOfVerticesAreReportedAndIgnored) {
    FltFile file;
    const auto addFaceWithVertexAdapter = [&] {
        file.faceRecord().push().vertices({{{1, 1, 70}}, {{2, 1, 70}}, {{1, 2, 70}}});
        file.adapter(3, 0).pop();
    };
    file.push().terrain(ridge()).object().push();
    // The first object has no adapter of its own, and the one on its vertices does not count, so
    // it stays at 70.
    addFaceWithVertexAdapter();
    file.pop().object().adapter(10).push();
    addFaceWithVertexAdapter();
    // The other draw type puts this triangle in a second geoset of the geode, and only the first
    // one is draped.
    file.unitTriangle({8, 8, 50}, {.drawType = 1}).pop();

    const FreshPalette palette;
    const Notices notices;
    const std::vector<kxVec3> positions = positionsIn(load(file.pop()));
    EXPECT_EQ(positions.at(0).z, 70);
    // The height 1 at x = 1 plus the object's offset of 10; the vertex adapter's 3 is ignored.
    EXPECT_EQ(positions.at(3).z, 11);
    EXPECT_EQ(positions.at(6).z, 50);
    EXPECT_EQ(notices.count(", 1 geoset(s) ignored"), 1);
    EXPECT_EQ(notices.count("adaptive attributes on vertices ignored"), 1);
}

TEST(Draping, AGeodeOfAReferencedFileThatWasGivenUpIsStillThereToDrape) {
    FltFile tooDeep;
    tooDeep.push().object().adapter(2).push().unitTriangle({20, 10, 0});
    // Nested deeply enough for the loader to give the file up midway. The first triangle was read
    // before that and must still be draped.
    for (int level = 0; level < 1000; ++level) tooDeep.pushSubface().unitTriangle();
    const Database database;
    database.add("deep.flt", tooDeep);
    const Notices notices;
    const Scene scene = database.load(FltFile().push().terrain(ridge()).external("deep.flt").pop());
    EXPECT_TRUE(notices.contains("bailing out"));
    EXPECT_EQ(positionsIn(scene).at(0), (kxVec3{20, 10, 22}));
}

TEST(Draping, InstancesOutliveTheirDefinitionAndADeletedSceneLeavesNothing) {
    FltFile file;
    file.push().instanceDefinition(1).push().group().push().terrain(ridge());
    addHut(file, {20, 10, 0});
    addHut(file, {500, 10, 0}).pop().pop();
    for (const float y : {100.0f, 200.0f}) {
        file.group().translate({0, y, 0}).push().instanceReference(1).pop();
    }
    file.pop();
    load(file);  // the shared states stay for the process
    // Counted after a first load, so that states kept for the whole process are not mistaken for a
    // leak.
    const std::size_t before = kxGetNumAllocations();
    {
        const Scene scene = load(file);
        ASSERT_EQ(scene.all<kxASD>().size(), 2u);
        // The viewer is a temporary and is gone at the end of this statement, before the scene it
        // shows.
        Viewer(scene.root()).runFrames(4);
        EXPECT_EQ(positionsIn(scene).at(0), (kxVec3{20, 110, 22}));
        // Each instance has six vertices, three for each hut, so index 6 starts the second one,
        // moved by 200 instead of 100.
        EXPECT_EQ(positionsIn(scene).at(6), (kxVec3{20, 210, 22}));
    }
    EXPECT_EQ(kxGetNumAllocations(), before);
}

}  // namespace
