/*
 * Builds small .flt files, loads them and checks the geometry, colours, normals, graphics states
 * and adapters that come out. The Faces tests cover how face and vertex records turn into
 * primitives, the Geodes tests how faces are grouped and ordered, and the Adapters tests how long
 * adapters may point into a file's records. Those records go with the load, so two of the adapter
 * tests look from inside a node callback, while the load is still running.
 */
#include <gmock/gmock.h>

#include "libkxflt/common/record.h"
#include "libkxflt/common/userData.h"
#include "libkxflt/fltStates.h"
#include "libkxflt/geom/adapters.h"

using namespace support;
using testing::ElementsAre;

namespace {

const std::vector<FltVertex> square{{{0, 0, 0}}, {{2, 0, 0}}, {{2, 2, 0}}, {{0, 2, 0}}};

/// A palette whose materials leave the vertex colours as they are.
FltFile colored(int revision = 1540) {
    // Colour 0 is red, 1 green and 2 blue, which the colours expected below refer to.
    return FltFile(revision).colors({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}).materials({{}});
}

std::vector<FltVertex> withNormals(std::vector<FltVertex> vertices, std::array<float, 3> normal) {
    for (FltVertex& vertex : vertices) vertex.normal = normal;
    return vertices;
}

BigEndianBytes offsetList(int opcode, const std::vector<std::int32_t>& offsets) {
    // A 4-byte head, then 4 bytes for each offset, which counts from the head of the vertex
    // palette.
    BigEndianBytes list = record(opcode, 4 + 4 * offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) list.put<std::int32_t>(4 + 4 * i, offsets[i]);
    return list;
}

TEST(Faces, EveryRevisionAndBothKindsOfVertexGiveTheSameScene) {
    const std::vector<FltVertex> corners{{{0, 0, 0}, {{0, -1, 0}}, {{0, 0}}},
                                         {{4, 0, 0}, {{0, -1, 0}}, {{1, 0}}},
                                         {{4, 0, 3}, {{1, 0, 0}}, {{1, 0.5f}}}};
    const Database database;
    database.add("wall.rgb", "");
    const Notices notices;
    const kxGeoState* firstState = nullptr;
    for (const int revision : {14, 1410, 1420, 1500, 1510, 1620}) {
        for (const bool inlineVertices : {false, true}) {
            SCOPED_TRACE(testing::Message() << revision << (inlineVertices ? " in line" : ""));
            FltFile file = colored(revision).unitMultiplier(2).texture(7, "wall.rgb");
            file.inlineVertices(inlineVertices).object().push();
            file.face(corners,
                      {.lightMode = 2, .colorIndex = colorIndex(1), .material = 0, .texture = 7});
            const Scene scene = database.load(file.pop());

            const std::vector<Vertex> vertices = scene.vertices();
            ASSERT_EQ(vertices.size(), 3u);
            EXPECT_EQ(vertices[2].position, (kxVec3{8, 0, 6}));
            EXPECT_EQ(vertices[2].normal, (kxVec3{1, 0, 0}));
            EXPECT_EQ(vertices[2].texCoord, (kxVec2{1, 0.5f}));
            EXPECT_THAT(vertices[2].color, IsColor(0, 1, 0, 1));
            // States are compared by address: the twelve loads must share one object, not merely
            // have equal ones.
            if (!firstState) firstState = statesOf(scene)[0];
            EXPECT_EQ(statesOf(scene)[0], firstState);
        }
    }
}

TEST(Faces, DrawTypeAndVertexCountDecideThePrimitive) {
    // Type 2 closes its outline by repeating the first corner, so four corners give five vertices,
    // against four for the open type 3. A single corner becomes a point under types 0 and 2. Two
    // corners become a line, which brings a notice for types 0 and 4 but not for 3.
    const struct {
        int drawType, corners, primitive, vertices;
        bool isNoticed = false;
    } cases[] = {
        {0, 4, KxPrimTriangles, 6},        {1, 3, KxPrimTriangles, 3},
        {7, 4, KxPrimTriangles, 6},        {200, 3, KxPrimTriangles, 3},
        {2, 4, KxPrimLineStrips, 5},       {3, 4, KxPrimLineStrips, 4},
        {8, 4, KxPrimPoints, 4},           {0, 2, KxPrimLineStrips, 2, true},
        {4, 2, KxPrimLineStrips, 2, true}, {3, 2, KxPrimLineStrips, 2},
        {0, 1, KxPrimPoints, 1},           {2, 1, KxPrimPoints, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.drawType << " of " << c.corners);
        const Notices notices;
        const Scene scene = load(FltFile().face({square.begin(), square.begin() + c.corners},
                                                {.name = "eight ch", .drawType = c.drawType}));
        ASSERT_EQ(scene.geoSets().size(), 1u);
        EXPECT_EQ(scene.geoSets()[0]->getPrimType(), c.primitive);
        EXPECT_EQ(scene.geoSets()[0]->getNumVerts(), c.vertices);
        EXPECT_EQ(notices.contains("  BindPolygon(eight ch) solid polygon is a line"), c.isNoticed);
    }
}

TEST(Faces, AClosedWireframeEndsWithAllOfItsFirstVertex) {
    std::vector<FltVertex> ring;
    for (int i = 0; i < 16; ++i) {  // fills the first capacity exactly
        ring.push_back({{double(i), double(i * i), 5}, {{0, 0, 1}}, {}, colorIndex(i ? 0 : 2)});
    }
    // Corner 0 now has a colour and a normal that no other corner has, so vertex 16 shows whether
    // it was copied whole.
    ring[0].normal = {{1, 0, 0}};
    const auto vertices =
        load(colored().face(ring, {.drawType = 2, .lightMode = 3, .material = 0})).vertices();
    ASSERT_EQ(vertices.size(), 17u);
    EXPECT_EQ(vertices[16].position, (kxVec3{0, 0, 5}));
    EXPECT_EQ(vertices[16].normal, (kxVec3{1, 0, 0}));
    EXPECT_THAT(vertices[16].color, IsColor(0, 0, 1, 1));
}

TEST(Faces, HiddenAndEmptyFacesDrawNothing) {
    FltFile file;
    file.unitTriangle({5, 5, 5}, {.hidden = true}).face({}, {.drawType = 2}).unitTriangle();
    EXPECT_EQ(load(file).vertices().size(), 3u);
    // In a file of revision 1500 the same hidden setting has no effect, and the triangle is drawn.
    EXPECT_EQ(load(FltFile(1500).unitTriangle({}, {.hidden = true})).triangles().size(), 1u);
}

TEST(Faces, VertexNormalsCountOnlyWhereTheFaceIsLitAndItsObjectIsNotFlat) {
    const std::uint32_t flatShaded = 0x08000000;
    // Light modes 2 and 3 use the vertices' own (1, 0, 0). Mode 1 and a flat-shaded object get the
    // square's (0, 0, 1), computed from its corners. With that computing switched off, mode 0 is
    // left without a normal.
    const struct {
        int lightMode;
        std::uint32_t objectFlags;
        int computeNormals;
        kxVec3 normal;
    } cases[] = {
        {2, 0, 1, {1, 0, 0}},          {3, 0, 1, {1, 0, 0}}, {1, 0, 1, {0, 0, 1}},
        {2, flatShaded, 1, {0, 0, 1}}, {0, 0, 0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const ScopedMode compute(flt::mode::computeNormals, c.computeNormals);
        FltFile file;
        file.object("o", c.objectFlags).push();
        file.face(withNormals(square, {1, 0, 0}), {.lightMode = c.lightMode}).pop();
        EXPECT_EQ(load(file).vertices().at(0).normal, c.normal) << c.lightMode;
    }
}

TEST(Faces, AreTurnedToAgreeWithTheirNormalsOnRequest) {
    const FltFile file = FltFile().face(withNormals(square, {0, 0, -1}), {.lightMode = 2});
    EXPECT_GT(load(file).triangles().at(0).areaVector().z, 0);
    // The corners run counter-clockwise seen from above while their normals point down; in this
    // mode the winding gives way to the normals.
    const ScopedMode orient(flt::mode::autoOrient, 1);
    EXPECT_LT(load(file).triangles().at(0).areaVector().z, 0);
}

TEST(Faces, ShadedVerticesBringTheirOwnColoursOrFallBackOnTheFace) {
    for (const int revision : {1420, 1540}) {
        for (const bool hasNormals : {false, true}) {
            // Corner 0 has a colour index and corner 1 a packed colour: 0x3300ffff is alpha 0x33 /
            // 255 = 0.2, no blue, full green and full red. Corner 2 has neither, so it takes the
            // colour of the face.
            std::vector<FltVertex> corners{{.position = {0, 0, 0}, .colorIndex = colorIndex(2)},
                                           {.position = {1, 0, 0}, .packedColor = 0x3300ffff},
                                           {.position = {0, 1, 0}}};
            if (hasNormals) corners = withNormals(corners, {0, 0, 1});
            const auto colors = [&](const FltFace& face) {
                std::vector<kxVec4> result;
                for (const Vertex& vertex :
                     load(colored(revision).face(corners, face)).vertices()) {
                    result.push_back(vertex.color);
                }
                return result;
            };
            const Notices notices(KxNotifyDebug);
            EXPECT_THAT(
                colors({.lightMode = 1, .colorIndex = colorIndex(1), .material = 0}),
                ElementsAre(IsColor(0, 0, 1, 1), IsColor(1, 1, 0, 0.2), IsColor(0, 1, 0, 1)));
            EXPECT_THAT(colors({.lightMode = 0, .colorIndex = colorIndex(1), .material = 0}),
                        testing::Each(IsColor(0, 1, 0, 1)));
            // Has to be asked before the next load, whose face has no colour index and so brings
            // that notice.
            EXPECT_FALSE(notices.contains("missing color"));
            // With no colour to be had, corner 2 turns white, and a transparency of 13107 / 65535
            // = 0.2 leaves an alpha of 0.8.
            EXPECT_THAT(colors({.lightMode = 1, .material = 0, .transparency = 13107}).at(2),
                        IsColor(1, 1, 1, 0.8));
            EXPECT_EQ(notices.count("  shaded polygon face, vertex 2 is missing color"), 1);
            // One from each load with light mode 1; the load with mode 0 adds none.
            EXPECT_EQ(notices.count("  shaded polygon face, vertex has packed color!?"), 2);
        }
    }
}

TEST(Faces, OldVerticesMayEachHaveAColour) {
    std::vector<FltVertex> corners = texturedTriangle;
    for (int i = 0; i < 3; ++i) corners[i].colorIndex = colorIndex(i);
    const auto vertices =
        load(colored(14).inlineVertices().face(corners, {.material = 0})).vertices();
    EXPECT_THAT(vertices.at(0).color, IsColor(1, 0, 0, 1));
    EXPECT_THAT(vertices.at(2).color, IsColor(0, 0, 1, 1));
}

TEST(Faces, AMorphListGivesTheFirstVertexOfEachPair) {
    // The square's vertices lie at 8, 48, 88 and 128.
    FltFile file = FltFile().face(square, {.hidden = true});
    // The offsets 48, 88 and 128 count: corners (2, 0), (2, 2) and (0, 2), whose centre is (4/3,
    // 4/3). The second offset of each pair would put all three at one point.
    file.faceRecord().push().raw(offsetList(89, {48, 8, 88, 8, 128, 8})).pop();
    const auto triangles = load(file).triangles();
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_TRUE(isNear(triangles[0].center(), {4.0f / 3, 4.0f / 3, 0}));
}

TEST(Faces, AnOffsetThatLeadsToNoVertexCostsOnlyThatVertex) {
    // The palette's own head, inside a vertex, its last bytes, its end, far beyond, and before it.
    for (const std::int32_t bad : {0, 16, 166, 168, INT32_MAX, -40, INT32_MIN}) {
        // The hidden face is there to fill the palette: four vertices of 40 bytes behind the
        // 8-byte head, so it ends at 168.
        FltFile file = colored().face(square, {.hidden = true});
        file.faceRecord({.name = "torn", .colorIndex = colorIndex(0), .material = 0});
        file.push().raw(offsetList(72, {8, bad, 48, 88})).pop();
        const Notices notices;
        const Scene scene = load(file);
        EXPECT_THAT(notices.texts(), ElementsAre("  GetSharedVerts() unknown vertex type - torn?"));
        EXPECT_EQ(scene.triangles().size(), 1u) << bad;
        EXPECT_THAT(colorsOf(scene), ElementsAre(IsColor(1, 0, 0, 1)));
    }
    const Notices notices;
    const Scene withoutPalette = load(FltFile().faceRecord().push().raw(offsetList(72, {8})).pop());
    EXPECT_TRUE(withoutPalette.vertices().empty());
    EXPECT_EQ(notices.count("unknown vertex type"), 1);
}

TEST(Faces, AnUnexpectedRecordEndsTheFaceAndNothingElse) {
    FltFile file;
    file.group().translate({10, 0, 0}).push();
    // Record 53 comes behind the vertices, so the square read so far still gives its two
    // triangles. The group's move and the triangle at z = 7 that follows must be unharmed.
    file.faceRecord({.name = "odd"}).push().vertices(square).raw(record(53, 8)).pop();
    file.unitTriangle({0, 0, 7}).pop();
    const Notices notices(KxNotifyDebug);
    const Scene scene = load(file);
    EXPECT_EQ(scene.triangles().size(), 3u);
    EXPECT_EQ(scene.bounds().min, (kxVec3{10, 0, 0}));
    EXPECT_EQ(scene.bounds().max, (kxVec3{12, 2, 7}));
    EXPECT_TRUE(
        notices.contains("  fltAddGeometry(odd) unexpected record 53 \"undefined\" found."));
}

TEST(Faces, AreReplicatedByRepeatingTheirMatrix) {
    // A quarter turn about z, then one unit of the file along x.
    FltFile file = FltFile().unitMultiplier(10).faceRecord({.drawType = 9, .lightMode = 2});
    // (1, 0, 0) turns to (0, 1, 0) and moves to (1, 1, 0); that turns to (-1, 1, 0) and moves to
    // (0, 1, 0). The multiplier makes them (10, 10, 0) and (0, 10, 0). The normal is turned twice
    // but not moved. Two repeats and the original make three lights.
    file.matrix({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}).replicate(2);
    file.push().vertices({{{1, 0, 0}, {{1, 0, 0}}}}).pop();
    const std::vector<Vertex> lights = load(file).vertices();
    ASSERT_EQ(lights.size(), 3u);
    EXPECT_EQ(lights[1].position, (kxVec3{10, 10, 0}));
    EXPECT_EQ(lights[2].position, (kxVec3{0, 10, 0}));
    EXPECT_EQ(lights[2].normal, (kxVec3{-1, 0, 0}));
}

TEST(Faces, ReplicationBeyondTheExpansionLimitFailsTheLoad) {
    FltFile file = FltFile().faceRecord({.drawType = 8}).translate({1, 0, 0}).replicate(32767);
    // The original and 32767 repeats of 2000 vertices would come to 65,536,000 vertices.
    file.push().vertices(std::vector<FltVertex>(2000)).pop();
    const Notices notices;
    EXPECT_FALSE(load(file));
    EXPECT_TRUE(notices.contains("error converting"));
    // The failed load must leave nothing behind that spoils a later one.
    EXPECT_EQ(load(FltFile().unitTriangle()).vertices().size(), 3u);
}

TEST(Geodes, OneRunOfFacesIsSplitByHowItIsPlaced) {
    const Untidied untidied;
    const Notices notices;
    FltFile file;
    // The faces are written in falling height and come out rising. The one with an adapter is
    // first, as a plain geode although it too asks for billboard 2; then come the face of type 1,
    // the one that turns about a point and the one that turns about an axis.
    file.object("o").push().unitTriangle({0, 0, 4}, {.billboard = 2});
    file.unitTriangle({0, 0, 3}, {.billboard = 4}).unitTriangle({0, 0, 2}, {.billboard = 1});
    file.faceRecord({.billboard = 2}).adapter(1).push().vertices(texturedTriangle).pop();
    // An object whose faces are all placed alike gets its geode directly, with no group between.
    const Scene scene = load(file.pop().object("alone").push().unitTriangle({0, 0, 5}).pop());

    EXPECT_THAT(scene.outline(),
                testing::HasSubstr("Group:o(Group(Geode Geode Billboard Billboard))"
                                   " Group:alone(Geode)"));
    std::vector<float> heights;
    for (const Triangle& triangle : scene.triangles()) heights.push_back(triangle.center().z);
    EXPECT_THAT(heights, ElementsAre(0, 2, 3, 4, 5));
    EXPECT_EQ(scene.all<kxBillboard>().at(0)->rotation, KxBboardAboutPoint);
    EXPECT_EQ(scene.all<kxBillboard>().at(1)->rotation, KxBboardAboutAxis);
}

TEST(Geodes, GeosetsComeInTheOrderOfTheirStates) {
    const FreshPalette palette;
    FltFile file = withFaces(FltFile(), {{.drawType = 0}, {.drawType = 1}});
    // Type 1 is written before type 0 here, yet the geosets follow the order set by the first two
    // objects, and the two faces of type 0 share one geoset.
    file.object().push().unitTriangle({}, {.drawType = 1}).unitTriangle().unitTriangle().pop();
    const Scene scene = load(file);
    const auto states = statesOf(scene);
    EXPECT_THAT(states, ElementsAre(states[0], states[1], states[0], states[1]));
    EXPECT_EQ(scene.geoSets()[2]->getNumPrims(), 2);
}

// Holds copies of the values, as the records they come from don't outlast the load.
struct SeenAdapters {
    std::vector<float> zOffsets;
    std::vector<Point> vertexPositions;
};

/// Looks from the callback of a group behind all else, when the images of referenced files are
/// gone.
SeenAdapters adaptersSeenWhileLoading(const Database& database, FltFile file) {
    kxNode* root = nullptr;
    SeenAdapters seen;
    const ScopedNodeCallback callback([&](kxNode* node, int opcode, void*, COMMENTcb*) {
        if (opcode == flt::op::header && !root) root = node;
        if (opcode != flt::op::group) return;
        kx::forEachPath(*root, [&](kxNode& below, const kxMatrix4d&, int) {
            const auto* adapters =
                static_cast<fltAdapters*>(fltGetNodeUserData(&below, fltGetAdaptersClassType()));
            if (!adapters) return;
            seen.zOffsets.push_back(
                flt::Record(fltGetAdaptInherited(adapters)).get(flt::Field<float>{40}));
            for (void* vertex : *fltGetAdaptVertices(adapters)) {
                seen.vertexPositions.push_back(
                    flt::Record(static_cast<char*>(vertex)).get(flt::Field<Point>{16}));
            }
        });
    });
    // The group is added last, so its call comes when the nodes before it are built. A file passed
    // in should have no group of its own, or the adapters would be gathered more than once.
    EXPECT_TRUE(database.load(file.group()));
    return seen;
}

TEST(Adapters, OutliveTheImageOfAReferencedFile) {
    FltFile part = FltFile().unitMultiplier(2).faceRecord().adapter(3.5f);
    // Vertex 2 is the corner (2, 2, 0), doubled to (4, 4, 0) by the unit multiplier. There is no
    // vertex 99, and its record reads as the origin.
    part.push().vertices(square).adapter(0, 2).adapter(0, 99).pop();
    FltFile lights;
    lights.lightPoint(square, {.flags = lightFlag::aligned});
    const Database database;
    database.add("part.flt", part);
    database.add("lights.flt", lights);

    const Notices notices;
    const SeenAdapters seen =
        adaptersSeenWhileLoading(database, FltFile().external("part.flt").external("lights.flt"));
    // The 10 comes from the aligned light points, and equals the default of alignZoffset.
    EXPECT_THAT(seen.zOffsets, ElementsAre(3.5f, 10));
    EXPECT_THAT(seen.vertexPositions, ElementsAre(Point{4, 4, 0}, Point{}));
}

TEST(Adapters, OfAHiddenFaceReachNeitherALaterGeodeNorTheNextLoad) {
    FltFile file;
    const auto addObject = [&](bool hidden, float zOffset) {
        file.object().push().faceRecord({.hidden = hidden}).adapter(zOffset);
        file.push().vertices(square).pop().pop();
    };
    addObject(true, 1);
    addObject(false, 2);
    // A hidden last object leaves an adapter with no later geode to take it, which is the one that
    // could reach the next load.
    addObject(true, 3);

    const Notices notices;
    EXPECT_THAT(adaptersSeenWhileLoading(Database(), file).zOffsets, ElementsAre(2));
    // Counted after a first load, so that what is allocated once and kept is not taken for a leak.
    const std::size_t before = kxGetNumAllocations();
    load(file);
    EXPECT_EQ(kxGetNumAllocations(), before);
}

// The records go with the load, so an application that looks later finds none rather than
// freed memory.
TEST(Adapters, PointToNoRecordOnceTheLoadHasEnded) {
    FltFile file;
    file.object().push().faceRecord().adapter(2);
    file.push().vertices(square).adapter(0, 2).pop().pop();
    const Scene scene = load(file);

    // Counts the geodes with adapters, since the checks in the loop would pass unnoticed if there
    // were none.
    int draped = 0;
    for (kxGeode* geode : scene.all<kxGeode>()) {
        const auto* adapters =
            static_cast<fltAdapters*>(fltGetNodeUserData(geode, fltGetAdaptersClassType()));
        if (!adapters) continue;
        ++draped;
        EXPECT_EQ(fltGetAdaptInherited(adapters), nullptr);
        EXPECT_EQ(kxGetNum(fltGetAdaptVertices(adapters)), 0);
    }
    EXPECT_EQ(draped, 1);
}

TEST(Adapters, CompareByTheirRecordsAndRefuseToBeCopied) {
    initFlt();
    const char records[2] = {};
    // The two bytes serve as addresses alone: adapters of the same address compare equal, and a
    // lower address comes first.
    const kx::Ref a = fltNewAdapters(records), same = fltNewAdapters(records);
    const kx::Ref later = fltNewAdapters(records + 1);
    EXPECT_EQ(kxCompare(a.get(), same.get()), 0);
    EXPECT_EQ(kxCompare(a.get(), later.get()), -1);
    EXPECT_NE(a->compare(fltGetAdaptVertices(a.get())), 0);
    kxAdd(fltGetAdaptVertices(same.get()), nullptr);
    EXPECT_NE(kxCompare(a.get(), same.get()), 0);

    const Notices notices;
    EXPECT_EQ(a->copy(later.get()), 0);
    EXPECT_THAT(notices.texts(), ElementsAre("fltAdapters::copy() - not permitted"));
    testing::internal::CaptureStderr();
    // Given a null file, it prints to stderr.
    same->print(0, 0, nullptr, nullptr);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::MatchesRegex("fltAdapters: 0x.* inherited\\(0x.*\\) and 1 vertices\n"));
}

}  // namespace
