/*
 * Loads CAT images made from generated or hand-drawn terrains and checks the CatMesh that comes
 * back against the terrain behind it. The checks follow the references inside the mesh: faces hold
 * indices into the point and normal arrays, both of which have a parallel array of offsets for
 * morphing, and child links lead from a face to the finer faces that replace it. Expected values
 * are worked out here from the terrain and matched within a small tolerance or, for lookups,
 * exactly.
 */
#include <cmath>
#include <map>
#include <span>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures.h"
#include "support/countingMemoryMgr.h"

namespace {

using support::catFile;
using support::makeTerrain;
using testing::Each;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

// Scales in double and narrows to float last. The first test uses the result as a map key for
// points taken from the mesh, so it has to match them bit for bit.
template <class T>
CatPoint toFloats(const std::array<T, 3>& v, double scale = 1) {
    return {float(v[0] * scale), float(v[1] * scale), float(v[2] * scale)};
}

CatPoint sum(const CatPoint& a, const CatPoint& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

auto IsNear(const CatPoint& expected) {
    return Pointwise(FloatNear(1e-4f), expected);
}

TEST(Mesh, PointsAreScaledAndMorphWithTheirNormalsAtTheLevelWhereTheyAppear) {
    const Terrain terrain = makeTerrain({.columns = 2, .splitChance = 0.7});
    for (const double scale : {0.0, 2.0}) {
        // A scale of 0 is expected to load like 1: a point at x = 3 stays at 3, while a scale of 2
        // puts it at 6.
        const double factor = scale == 0 ? 1 : scale;
        std::map<CatPoint, Terrain::Vertex> vertexAt;
        for (const auto& vertex : terrain.vertices) {
            vertexAt[toFloats(vertex.position, factor)] = vertex;
        }
        const Loaded loaded(catFile(terrain), {.scale = scale});
        const CatMesh& mesh = *loaded.mesh;
        EXPECT_EQ(mesh.numPoints, std::ssize(terrain.vertices));
        EXPECT_EQ(mesh.numBaseTris, 4);
        EXPECT_THAT(std::vector(mesh.levels, mesh.levels + 3), Each(ElementsAre(0, 0)));

        for (const CatFace& face : std::span(mesh.faces, mesh.numFaces)) {
            for (int k = 0; k < 3; ++k) {
                const int point = face.vert[k], normal = face.normal[k];
                // at() throws for a point that equals no scaled terrain vertex exactly, so this
                // lookup is itself a check on the positions.
                const Terrain::Vertex& vertex = vertexAt.at(mesh.points[point]);
                ASSERT_THAT(sum(mesh.points[point], mesh.refPoints[point]),
                            IsNear(toFloats(vertex.morphTarget, factor)));
                ASSERT_THAT(mesh.normals[normal], IsNear(vertex.normal));
                // A vertex has an offset to its morph normal only in faces of the level where it
                // first appears. In a face of another level the offset is zero, and the sum is its
                // plain normal.
                ASSERT_THAT(
                    sum(mesh.normals[normal], mesh.refNormals[normal]),
                    IsNear(vertex.level == face.level ? vertex.morphNormal : vertex.normal));
            }
        }
    }
}

TEST(Mesh, ASplitEdgeNamesItsMiddleAndTheNormalThatItMorphsFrom) {
    const Terrain terrain = makeTerrain({.levels = 2});
    const Loaded loaded(catFile(terrain));
    const CatMesh& mesh = *loaded.mesh;
    for (const CatFace& face : std::span(mesh.faces, mesh.numBaseTris)) {
        for (int k = 0; k < 3; ++k) {
            // refvert[k] belongs to the edge from corner k to the next, so k = 2 is the edge from
            // corner 2 back to corner 0. There is no guard for -1, so the terrain must split the
            // base faces on all three edges.
            const int next = (k + 1) % 3, split = face.refvert[k];
            EXPECT_THAT(sum(mesh.points[split], mesh.refPoints[split]),
                        IsNear(toFloats(
                            sum(mesh.points[face.vert[k]], mesh.points[face.vert[next]]), 0.5)));
            EXPECT_THAT(
                mesh.normals[face.refnormal[k]],
                IsNear(toFloats(sum(mesh.normals[face.normal[k]], mesh.normals[face.normal[next]]),
                                0.5)));
            EXPECT_THAT(mesh.refNormals[face.refnormal[k]], Each(0));
        }
    }
}

TEST(Mesh, AVertexTakesTheFirstNormalMetOrPointsUp) {
    // Vertices 0 and 4 share the position (0, 0) but not the normal. The first face uses 0 and the
    // second uses 4, so (1, 0, 0) is met first and stays. The NaN in the normal of vertex 1 gives
    // way to (0, 0, 1).
    Terrain terrain = drawn({{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}}, {{{0, 1, 2}, {4, 2, 3}}});
    terrain.vertices[0].normal = {1, 0, 0};
    terrain.vertices[4].normal = {0, 1, 0};
    terrain.vertices[1].normal = {NAN, 0, 0};
    const Loaded loaded(withoutData(terrain));
    const CatMesh& mesh = *loaded.mesh;
    EXPECT_EQ(mesh.numNormals, 4);
    EXPECT_THAT(mesh.normals[mesh.faces[0].normal[0]], ElementsAre(1, 0, 0));
    EXPECT_THAT(mesh.normals[mesh.faces[0].normal[1]], ElementsAre(0, 0, 1));
}

TEST(Mesh, StripsAreNumberedThroughTheLevelsAndLeaveOutHiddenFaces) {
    Terrain terrain =
        drawn({{0, 0}, {8, 0}, {0, 8}, {8, 8}, {0, 16}, {4, 0}},
              {{{0, 1, 2}, {1, 3, 2}, {2, 3, 4}}, {{5, 1, 2}, {0, 5, 2}, {1, 3, 2}, {2, 3, 4}}});
    terrain.levels[0][2].hidden = terrain.levels[1][3].hidden = true;
    const Loaded loaded(withoutData(terrain));
    std::vector<int> strips;
    // Seven triangles give five faces, as the last two of the second level repeat triangles of the
    // first. The hidden face has a negative number, and the second level goes on at 4 instead of
    // starting again at 0.
    for (const CatFace& face : std::span(loaded.mesh->faces, loaded.mesh->numFaces)) {
        strips.push_back(face.tstrip);
    }
    EXPECT_THAT(strips, ElementsAre(0, 1, -2, 4, 8));
}

TEST(Mesh, AnUnchangedTriangleHasAFaceOnlyOnTheWayToFinerDetail) {
    const std::vector<std::array<double, 2>> points{{0, 0}, {8, 0}, {8, 8}, {0, 8}, {4, 0}};
    const std::vector<Corners> coarse{{0, 1, 2}, {0, 2, 3}}, fine{{0, 4, 2}, {4, 1, 2}, {0, 2, 3}};

    const Loaded copy(withoutData(drawn(points, {coarse, coarse})));
    EXPECT_THAT(copy.faceCounts(), ElementsAre(2));
    EXPECT_THAT(copy.mesh->faces[0].child, Each(-1));

    const Loaded late(withoutData(drawn(points, {coarse, coarse, coarse, fine, fine})));
    // Levels 1 and 2 have one face each, for the triangle that is split at level 3. The triangle
    // 0, 2, 3 stays the same and ends at level 0. Level 4 repeats level 3 and adds nothing.
    ASSERT_THAT(late.faceCounts(), ElementsAre(2, 1, 1, 2));
    const CatFace* faces = late.mesh->faces;
    EXPECT_THAT(faces[0].child, ElementsAre(2, -1, -1, -1));
    // A face that is merely carried on to one child has no edge to split, so refvert[0] names its
    // own first corner.
    EXPECT_THAT(faces[0].refvert, ElementsAre(faces[0].vert[0], -1, -1));
    EXPECT_THAT(faces[1].refvert, Each(-1));
    EXPECT_THAT(faces[2].refvert, ElementsAre(faces[2].vert[0], -1, -1));
    EXPECT_THAT(faces[3].refnormal, ElementsAre(testing::Ge(0), -1, -1));
    expectWholeTrees(*late.mesh);
}

TEST(Mesh, ComesFromTheCallersManagerInSevenBlocksOrNotAtAll) {
    support::CountingMemoryMgr counting;
    const std::string image = catFile(makeTerrain());
    std::size_t end;
    CatMesh* mesh =
        CATLDR_LoadCat(image.data(), image.size(), &counting, nullptr, 1, 0, &end, nullptr);
    EXPECT_EQ(counting.liveBlocks, 7);
    CATC_FreeMesh(mesh, &counting);
    EXPECT_EQ(counting.liveBlocks, 0);

    // What is gone from INT_MAX is what the first load used up. If that was 7, the second load may
    // have 6, which works because both loads get the same image and arguments.
    counting.allowance = INT_MAX - counting.allowance - 1;  // so that the last block is refused
    EXPECT_EQ(CATLDR_LoadCat(image.data(), image.size(), &counting, nullptr, 1, 0, &end, nullptr),
              nullptr);
    EXPECT_EQ(counting.liveBlocks, 0);
}

}  // namespace
