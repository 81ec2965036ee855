/*
 * Loads small scenes built in memory and compares the geometry summary among the loader's notices
 * with text worked out by hand. geometryReport cuts the summary out with one newline before it and
 * one after, to match raw strings that open on a new line. The counts follow from the faces that
 * each test adds.
 */
#include <cmath>

#include <gmock/gmock.h>

#include "libkxflt/fltStates.h"

using namespace support;

namespace {

std::string geometryReport(const FltFile& file) {
    const FreshPalette palette;
    const Notices notices(KxNotifyInfo);
    load(file);
    const std::string text = notices.text();
    // The cut starts at the second of the two newlines. If the heading is missing, start + 1 wraps
    // to 0 and the comparison fails without an exception.
    const std::size_t start = text.find("\n\n  OpenFlight geometry:");
    return text.substr(start + 1, text.find("\n\n", start + 1) - start);
}

TEST(GeometryStatistics, AreRightToTheCharacter) {
    const std::vector<FltVertex> dart{{{0, 0, 0}}, {{2, 1, 0}}, {{4, 0, 0}}, {{2, 4, 0}}};
    const std::vector<FltVertex> lamps(2, {.normal = {{0, 1, 0}}});
    FltFile file;
    // The shifted record is repeated twice, so its triangle counts 3 times. The concave dart adds
    // 2, which makes 5 triangles.
    file.face(dart).faceRecord().translate({0, 0, 1}).replicate(2);
    file.push().vertices(texturedTriangle).pop();
    // One of the two line faces is closed and so reports a fifth side: 3 + 4 = 7 lines in 2
    // strips, 3.50 each.
    file.face(dart, {.drawType = 3}).face(dart, {.drawType = 2}).face({dart[0]});
    file.lightPoint(dart).lightPoint(lamps, {.directionality = 2});
    EXPECT_EQ(geometryReport(file), R"(
  OpenFlight geometry:
    Light Points:
      Omnidirectional:         4
      Bidirectional:           2
      Total:                   6
    Lines:
        4 sided:               1
        5 sided:               1
      Total lines:             7
    Polygons:
        3 sided:               3
        4 sided:               1
      Concave polygons:        1
      Total triangles:         5
  Zelvane geometry:
    Libkl data:
      GeoSets:                 5
      GeoStates:               4
      LPointStates:            2
      Materials:               2
    Points:
      Omni. lights:            4
      Bi-dir. lights:          2
      Plain points:            1
      Total:                   7
    Lines:
      In strips:               7
      Strip count:             2
      Lines/Strip:             3.50
      Total:                   7
    Polygons:
      Independent tris:        5
      Total triangles:         5
      Tris/GeoSet:             1.00
)");
}

/// Of two primitives. Strips have 4 and 6 vertices.
kxGeoSet* newPair(int primType) {
    auto* lengths = static_cast<int*>(kxMalloc(2 * sizeof(int), kxHeap));
    lengths[0] = 4;
    lengths[1] = 6;
    auto* geoSet = new kxGeoSet;
    geoSet->setPrimType(primType);
    geoSet->setNumPrims(2);
    geoSet->setPrimLengths(lengths);
    // The two strips use all 10 coordinates, two quads only 8 and two lines only 4.
    geoSet->setAttr(KxAttrCoords, KxBindPerVertex, kxCalloc(10, sizeof(kxVec3), kxHeap), nullptr);
    return geoSet;
}

TEST(GeometryStatistics, CountThePrimitivesThatOnlyAnApplicationAdds) {
    const ScopedNodeCallback callback([](kxNode* node, int opcode, void*, COMMENTcb*) {
        if (opcode != flt::callback::object) return;
        kxGeode* geode = kxNewGeode();
        // Strips of 4 and 6 vertices make 2 + 4 triangles, so both strip types make 12. With 2
        // quads and the file's own triangle that is 12 + 4 + 1 = 17, or 3.40 for each of 5
        // geosets.
        for (const int type : {KxPrimLines, KxPrimQuads, KxPrimTriStrips, KxPrimFlatTriStrips}) {
            kxAddGSet(geode, newPair(type));
        }
        kxAddChild(static_cast<kxGroup*>(node), geode);
    });
    EXPECT_THAT(geometryReport(FltFile().triangleObject()), testing::EndsWith(R"(
    Lines:
      Independent:             2
    Polygons:
      Independent tris:        1
      Independent quads:       2
      Tris in strips:         12
      Strip count:             4
      Tris/strip:              3.00
      Total triangles:        17
      Tris/GeoSet:             3.40
)"));
}

TEST(GeometryStatistics, StartAfreshWithEachLoadAndCountFacesOfAnySize) {
    std::vector<FltVertex> circle;
    // The last angle is 299 / 50 = 5.98, short of a full turn, so the outline stays convex.
    for (int i = 0; i < 300; ++i) circle.push_back({{std::cos(i / 50.0), std::sin(i / 50.0), 0}});
    // Counts kept from this load would show up as light points and a 3 sided polygon in the next
    // report.
    load(FltFile().unitTriangle().lightPoint(circle));
    EXPECT_THAT(geometryReport(FltFile().face(circle)), testing::StartsWith(R"(
  OpenFlight geometry:
    Polygons:
      300 sided:               1
      Total triangles:       298
  Zelvane geometry:
)"));
}

}  // namespace
