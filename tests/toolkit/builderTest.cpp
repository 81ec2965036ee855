/*
 * Tests the geometry builder: polygons, line strips and points go in as Geom records and come out
 * as the geosets of a Scene. A test hands over records with add and collects them with build,
 * after which the same builder takes new ones. Results are judged mostly by measures that do not
 * depend on how a polygon was cut, such as the number of triangles and their total area. The rest
 * compare normals, bindings and the order of geosets, or trace a vertex back to its place in the
 * input.
 */
#include <chrono>
#include <memory>
#include <numbers>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kx/builder.h"
#include "support/scene.h"

namespace {

using namespace support;
using testing::ElementsAre;

using Points = std::vector<kxVec3>;

// Each vertex has its index in its colour and its texture coordinate.
class Geom {
public:
    explicit Geom(const Points& points, int primType = KxPrimPolygons)
        : geom_(kxdNewGeom(static_cast<int>(points.size())), kxdDelGeom) {
        geom_->primType = primType;
        for (const kxVec3& point : points) {
            // The record has room for all points but starts with numVerts at 0, so the count
            // serves as the next index.
            const int i = geom_->numVerts++;
            geom_->coords[i] = point;
            geom_->colors[i].x = geom_->texCoords[i].y = static_cast<float>(i);
        }
    }

    Geom& withNormals(const kxVec3& normal) {
        std::fill_n(geom_->normals, geom_->numVerts, normal);
        geom_->normalBinding = KxBindPerVertex;
        return *this;
    }

    Geom& withColorsAndTexture() {
        // The constructor fills both arrays in any case; it is the binding that makes the builder
        // pass them on.
        geom_->colorBinding = geom_->texBinding = KxBindPerVertex;
        return *this;
    }

    kxdBldrGeom* get() const { return geom_.get(); }

private:
    std::unique_ptr<kxdBldrGeom, decltype(&kxdDelGeom)> geom_;
};

class Builder : public testing::Test {
protected:
    ~Builder() override { kxdDelGeoBldr(builder); }

    // Tests pass temporaries that are gone before build, so the builder must have taken what it
    // needs when this call returns. The record still belongs to the Geom.
    void add(const Geom& geom) { kxdAddGeom(builder, geom.get(), 1); }

    Scene build() {
        auto* const geode = new kxGeode;
        // The list holds untyped pointers, hence the cast. If nothing was drawn, the geode stays
        // empty.
        for (void* geoSet : *kxdBuildGSets(builder)) geode->addGSet(static_cast<kxGeoSet*>(geoSet));
        return Scene(geode);
    }

    Scene build(const Geom& geom) {
        add(geom);
        return build();
    }

    kxdGeoBuilder* const builder = kxdNewGeoBldr();
};

// Any n - 2 triangles sum to the polygon's signed area, so they tile it only if none is turned
// over.
void expectTiling(const Scene& scene, std::size_t vertices, const kxVec3& normal, float area) {
    const auto triangles = scene.triangles();
    ASSERT_EQ(triangles.size(), vertices - 2);
    double sum = 0;
    // A triangle that is turned over adds its size here but is subtracted in the signed sum below:
    // areas 5 and -1 give 6 here and 4 there. The second sum also shows that the polygon faces
    // along `normal`.
    for (const Triangle& triangle : triangles) sum += triangle.areaVector().length();
    EXPECT_NEAR(sum, area, 1e-4 * area);
    sum = 0;
    for (const Triangle& triangle : triangles) sum += triangle.areaVector().dot(normal);
    EXPECT_NEAR(sum, area, 1e-4 * area);
}

const Points square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST_F(Builder, APolygonInAnyPlaneKeepsItsAreaAndWinding) {
    // Repeated corners count as vertices. The bridge is walked both ways, so that outline has 10
    // corners and needs 8 triangles, and its area is 16 less the hole's 4. The last shape has 7
    // corners, so some of its 5 triangles have no area.
    const struct {
        const char* name;
        std::vector<kxVec2> outline;
        float area;
        bool isConcave;
    } shapes[] = {
        {"pentagon", {{0, 0}, {2, 0}, {2, 2}, {1, 3}, {0, 2}}, 5, false},
        {"dart", {{0, 0}, {4, 0}, {1, 1}, {0, 4}}, 4, true},
        {"corner on a diagonal", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3, true},
        {"hook",
         {{0, 0}, {5, 0}, {5, 5}, {2, 5}, {2, 2}, {3, 2}, {3, 4}, {4, 4}, {4, 1}, {0, 1}},
         13,
         true},
        {"bridge to a hole",
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}},
         12,
         true},
        {"repeated corners", {{0, 0}, {4, 0}, {4, 0}, {1, 1}, {1, 1}, {0, 4}, {0, 0}}, 4, true},
    };
    const kxMatrix planes[] = {
        {},
        kxMatrix::rotation(180, 1, 0, 0),
        kxMatrix::rotation(90, 1, 0, 0),
        kxMatrix::rotation(-90, 1, 0, 0),
        kxMatrix::rotation(90, 0, 1, 0),
        kxMatrix::rotation(-90, 0, 1, 0),
        kxMatrix::rotation(140, 1, 2, 3) * kxMatrix::translation(10, -20, 30),
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        for (const kxMatrix& plane : planes) {
            Points points;
            for (const kxVec2& p : shape.outline) points.push_back(plane.xformPt({p.x, p.y, 0}));
            for (std::size_t start = 0; start < points.size(); ++start) {
                // Each pass makes another corner the first without changing the winding, so the
                // result may not depend on where the outline starts.
                std::rotate(points.begin(), points.begin() + 1, points.end());
                const Geom geom(points);
                // The low bit starts as the opposite of what is expected, so the builder has to
                // write it; the bit of value 2 has to survive. A dart goes in with 2 and comes out
                // with 3, a pentagon goes in with 3 and comes out with 2.
                geom.get()->flags = 2 | !shape.isConcave;
                // Row 2 is where the matrix takes the z axis, and with it the normal of the flat
                // outline.
                expectTiling(build(geom), points.size(), plane.getRow(2), shape.area);
                EXPECT_EQ(geom.get()->flags, 2u | shape.isConcave);
            }
        }
    }
}

TEST_F(Builder, AVertexOnAStraightEdgeGetsATriangleWithArea) {
    const Geom geom({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 2, 0}});
    const Scene scene = build(geom);
    // Each of the three triangles must have a base of 1 and a height of 2, which only a fan from
    // (0, 2, 0) gives. Three neighbours on the straight edge would make one without area. Such a
    // corner does not count as concave either.
    for (const Triangle& triangle : scene.triangles()) EXPECT_EQ(triangle.areaVector().z, 1);
    EXPECT_EQ(geom.get()->flags, 0u);
}

TEST_F(Builder, APolygonWithNoSoundShapeStillGivesAllItsTriangles) {
    const float huge = std::numeric_limits<float>::max();
    // One point six times, points on a line, outlines that cross themselves, coordinates that are
    // not finite, and some whose differences overflow a float.
    const Points polygons[] = {
        Points(6, {1, 2, 3}),
        {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {2, 2, 2}},
        {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {5, 2, 0}, {5, 0, 0}, {0, 1, 0}, {3, 9, 0}, {1, -4, 0}},
        {{0, 0, 0}, {4, 0, 0}, {NAN, 1, 0}, {1, 1, 0}, {0, 4, 0}},
        {{0, 0, 0}, {4, 0, 0}, {1, 1, INFINITY}, {0, 4, 0}},
        {{-huge, -huge, 0}, {huge, -huge, 0}, {0, 0, huge}, {-huge, huge, 0}, {-1, 0, 0}},
    };
    for (const Points& points : polygons) {
        const Scene scene = build(Geom(points));
        const kxGeoSet& geoSet = *scene.geoSets().at(0);
        EXPECT_EQ(geoSet.getNumPrims(), std::ssize(points) - 2);
        // A NaN would fail this comparison, so the normal must be a real unit vector even when the
        // coordinates give none.
        EXPECT_NEAR(geoSet.normals()[0].length(), 1, 1e-6);
    }
}

TEST_F(Builder, AHugePolygonTakesLittleTime) {
    constexpr int count = 40'000;
    constexpr double step = 2 * std::numbers::pi / count;
    Points star, tangle;
    std::minstd_rand random;
    for (int i = 0; i < count; ++i) {
        // Every second corner of the star is concave. The tangle puts 40,000 points on 2,500
        // places, so it is full of repeats and crossings; the default seed makes it the same in
        // each run.
        const double radius = i % 2 ? 100 : 30;
        star.push_back(kxVec3::from(kxVec3d{std::cos(i * step), std::sin(i * step), 0} * radius));
        tangle.push_back({float(random() % 50), float(random() % 50), 0});
    }

    const auto start = std::chrono::steady_clock::now();
    const Scene stars = build(Geom(star));
    const Scene tangles = build(Geom(tangle));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // Each side forms a triangle with the centre, with sides 100 and 30 and the angle step between
    // them. Together they have an area of about 9425. The tangle has no such area, so its
    // triangles are just counted.
    expectTiling(stars, count, {0, 0, 1}, count * 100 * 30 * std::sin(step) / 2);
    EXPECT_EQ(tangles.geoSets().at(0)->getNumPrims(), count - 2);
}

TEST_F(Builder, OnlyMissingNormalsAreComputedAndOnlyWhenAskedFor) {
    add(Geom({{0, 0, 0}, {0, 0, 5}, {5, 0, 0}}));
    // This normal is not the triangle's own, (0, 0, 1), so it shows that given normals are not
    // computed anew.
    add(Geom({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).withNormals({0.6f, 0, 0.8f}));
    const Scene scene = build();
    ASSERT_EQ(scene.geoSets().size(), 1u);
    const auto normals = scene.geoSets()[0]->normals();
    // Both triangles share one geoset, the first with vertices 0 to 2 and the second from 3 on.
    // The edges (0, 0, 5) and (5, 0, 0) have a cross product along +y.
    EXPECT_EQ(normals[2], (kxVec3{0, 1, 0}));
    EXPECT_EQ(normals[3], (kxVec3{0.6f, 0, 0.8f}));

    kxdGeoBldrMode(builder, KxBldrComputeNormals, 0);
    EXPECT_EQ(kxdGetGeoBldrMode(builder, KxBldrComputeNormals), 0);
    EXPECT_FALSE(build(Geom(square)).geoSets().at(0)->normals());
}

TEST_F(Builder, APolygonThatContradictsItsNormalsIsTurnedWhenAskedFor) {
    const struct {
        int orient;
        float normal, facing;
    } cases[] = {{0, -1, 1}, {1, -1, -1}, {1, 1, 1}};
    // With the mode off, the winding stands against normals that point the other way. With it on,
    // the contradicting square is turned and the agreeing one is left alone.
    for (const auto& c : cases) {
        kxdGeoBldrMode(builder, KxBldrOrient, c.orient);
        Geom geom(square);
        const Scene scene = build(geom.withNormals({0, 0, c.normal}).withColorsAndTexture());
        expectTiling(scene, 4, {0, 0, c.facing}, 1);
        // The turn must not show in the caller's record.
        EXPECT_EQ(Points(geom.get()->coords, geom.get()->coords + 4), square);
        for (const Vertex& vertex : scene.vertices()) {
            // Colour and texture coordinate hold the index in the input, so they must have moved
            // together with the position.
            EXPECT_EQ(vertex.position, square.at(vertex.color.x));
            EXPECT_EQ(vertex.position, square.at(vertex.texCoord.y));
        }
    }
}

TEST_F(Builder, EachKindOfPrimitiveAndSetOfBindingsGetsAGeoSet) {
    const Points two{{0, 0, 0}, {1, 0, 0}};
    add(Geom(two, KxPrimLineStrips));
    add(Geom(square));
    add(Geom(two, KxPrimPoints));
    add(Geom(square).withColorsAndTexture());
    add(Geom(square, KxPrimLineStrips));
    add(Geom(square));
    const Scene scene = build();

    std::vector<std::tuple<int, int, bool, bool>> kinds;
    for (const kxGeoSet* set : scene.geoSets()) {
        kinds.emplace_back(set->getPrimType(), set->getNumPrims(), set->normals(), set->colors());
    }
    using testing::FieldsAre;
    // Geosets stand in the order in which their kinds first came. The later strip and the later
    // plain square join the earlier ones, which gives 2 strips and 4 triangles. Normals are
    // computed for polygons, not for strips or points.
    ASSERT_THAT(kinds, ElementsAre(FieldsAre(KxPrimLineStrips, 2, false, false),
                                   FieldsAre(KxPrimTriangles, 4, true, false),
                                   FieldsAre(KxPrimPoints, 2, false, false),
                                   FieldsAre(KxPrimTriangles, 2, true, true)));
    EXPECT_EQ(scene.geoSets()[0]->getPrimLength(0), 2);
    EXPECT_EQ(scene.geoSets()[0]->getPrimLength(1), 4);

    // Two corners are too few for a polygon, one for a strip and none for points, so no geoset
    // comes out. It also shows that the records built before do not return.
    add(Geom(two));
    add(Geom({{0, 0, 0}}, KxPrimLineStrips));
    add(Geom(Points(), KxPrimPoints));
    EXPECT_TRUE(build().geoSets().empty());

    const Scene next = build(Geom(square, KxPrimPoints));
    EXPECT_EQ(next.vertices().size(), 4u);
    EXPECT_EQ(next.geoSets().at(0)->getPrimLengths(), nullptr);
}

TEST(BuilderRecord, ResizingKeepsWhatIsThere) {
    const Geom geom(square);
    kxdResizeGeom(geom.get(), 100);
    // numVerts counts the vertices in use, not the room, so it stays at 4; the new room is zeroed
    // up to its last entry.
    EXPECT_EQ(geom.get()->numVerts, 4);
    EXPECT_EQ(geom.get()->coords[3], square[3]);
    EXPECT_EQ(geom.get()->colors[3].x, 3);
    EXPECT_EQ(geom.get()->normals[99], kxVec3{});
}

}  // namespace
