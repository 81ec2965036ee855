/*
 * Reads an image into linked levels or into a mesh and compares the outcome with the terrain it
 * came from. Vertices are matched by position and triangles by their corners: vertexId() turns a
 * terrain vertex into an id, and triId() looks a triangle up by three such ids.
 * expectHierarchyOf() takes each triangle through expectLinksOf(), while expectWholeTrees() needs
 * no terrain and checks a mesh against itself. Both constructors capture stderr, so tests can
 * compare the messages.
 */
#include "fixtures.h"

#include <algorithm>
#include <set>
#include <span>

#include <gtest/gtest.h>

#include "wvessential/wvexception.h"

namespace {

// Stands for a missing vertex as well as a missing triangle.
constexpr TIN_Id nil = TIN_NIL_TRI;

TIN_Id triId(const Terrain& terrain, const Levels& levels, int level, int index) {
    // Returning before the level is used lets callers ask for the parent of level 0 or the
    // children of the last level, as long as those links are -1.
    if (index < 0) return nil;
    const auto id = [&](int k) {
        return levels.vertexId(terrain, terrain.levels[level][index].corners[k]);
    };
    return TIN_FindTri(levels[level], id(0), id(1), id(2));
}

void expectLinksOf(const Terrain& terrain, const Levels& levels, int level, int index) {
    const Terrain::Triangle& expected = terrain.levels[level][index];
    const TIN_Id id = triId(terrain, levels, level, index);
    ASSERT_NE(id, nil);
    const TIN_Tri& tri = levels.tri(level, id);
    ASSERT_EQ(tri.parent, triId(terrain, levels, level - 1, expected.parent));

    // The order of the children is left open, but not their number: a missing child counts as nil
    // on both sides.
    std::multiset<TIN_Id> children;
    for (const int child : expected.children) {
        children.insert(triId(terrain, levels, level + 1, child));
    }
    ASSERT_EQ(std::multiset(std::begin(tri.child), std::end(tri.child)), children);

    for (int k = 0; k < 3; ++k) {
        const TIN_Id from = levels.vertexId(terrain, expected.corners[k]);
        // The loaded triangle may begin at another corner than the terrain's, so each split is
        // looked up by the corner it belongs to.
        const auto corner = std::find(tri.vert, tri.vert + 3, from) - tri.vert;
        ASSERT_EQ(tri.split[corner], levels.vertexId(terrain, expected.splits[k]));
    }
    // Children fill their slots from the front, so an empty second slot means an only child. Below
    // level 0 each triangle must have a parent here.
    const bool onlyChild = level > 0 && terrain.levels[level - 1][expected.parent].children[1] < 0;
    ASSERT_EQ((tri.flags & TIN_TRI_CLONED) != 0, onlyChild);
    ASSERT_EQ((tri.flags & TIN_TRI_HIDDEN) != 0, expected.hidden);
}

// Reference vertices, reference normals and children may be -1 for none; the other indexes must
// name something.
bool indexesAreInRange(const CatMesh& mesh) {
    const auto within = [](std::span<const std::int32_t> indexes, int lowest, int count) {
        return std::all_of(indexes.begin(), indexes.end(),
                           [=](int index) { return index >= lowest && index < count; });
    };
    return std::all_of(mesh.faces, mesh.faces + mesh.numFaces, [&](const CatFace& face) {
        return within({&face.level, 1}, 0, mesh.numLevels) &&
               within(face.vert, 0, mesh.numPoints) && within(face.normal, 0, mesh.numNormals) &&
               within(face.refvert, -1, mesh.numPoints) &&
               within(face.refnormal, -1, mesh.numNormals) && within(face.child, -1, mesh.numFaces);
    });
}

// The signed area seen from above, z ignored: (0, 0), (8, 0), (0, 8) gives 32, and the same
// corners in reverse order give -32.
double areaOf(const CatMesh& mesh, const CatFace& face) {
    const CatPoint a = mesh.points[face.vert[0]];
    const CatPoint b = mesh.points[face.vert[1]];
    const CatPoint c = mesh.points[face.vert[2]];
    return ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
}

}  // namespace

std::string withoutData(const Terrain& terrain) {
    return support::catFile(terrain, {.withData = false});
}

Levels::Levels(const std::string& image, CATLDR_FindFileCallback findFile) {
    FltStream* stream = FLTSTR_OpenMem(image.data(), image.size());
    testing::internal::CaptureStderr();
    linked = CATIO_ReadCat(stream, findFile, 0, tins, &attrs);
    errors = testing::internal::GetCapturedStderr();
    FLTSTR_Close(stream);
}

Levels::~Levels() {
    TIN_FreeTinArray(tins);
    FltVertexIxArrayFree(attrs.vertices);
    FltPolyArrayFree(attrs.faces);
}

std::vector<int> Levels::triangleCounts() const {
    std::vector<int> counts;
    for (const TIN_Tin* tin : *tins) counts.push_back(TIN_NumTris(tin));
    return counts;
}

TIN_Id Levels::vertexId(const Terrain& terrain, int vertex) const {
    if (vertex < 0) return nil;
    const auto [x, y, z] = terrain.vertices[vertex].position;
    // Asks level 0 whatever level the id is for, which relies on all levels sharing their vertex
    // ids.
    return TIN_DefineVertexXYZ((*this)[0], x, y, z);
}

TIN_Id Levels::splitOf(const Terrain& terrain, int level, int a, int b) const {
    const TIN_Tin* tin = (*this)[level];
    return TIN_GetEdge(tin, TIN_FindEdge(tin, vertexId(terrain, a), vertexId(terrain, b)))->split;
}

void expectHierarchyOf(const Terrain& terrain, const Levels& levels) {
    ASSERT_TRUE(levels.linked);
    EXPECT_EQ(levels.errors, "");
    ASSERT_EQ(levels.tins->size(), terrain.levels.size());
    for (int level = 0; level < std::ssize(terrain.levels); ++level) {
        // With equal counts, finding each expected triangle also rules out surplus ones.
        ASSERT_EQ(TIN_NumTris(levels[level]), terrain.levels[level].size());
        for (int index = 0; index < std::ssize(terrain.levels[level]); ++index) {
            // A failed ASSERT only leaves expectLinksOf(); this wrapper ends the walk too, so one
            // fault isn't reported for every triangle.
            ASSERT_NO_FATAL_FAILURE(expectLinksOf(terrain, levels, level, index))
                << "triangle " << index << " of level " << level;
        }
    }
}

Loaded::Loaded(const std::string& image, const Request& request) {
    // Exactly the image's size, so that the sanitizer sees any overrun.
    const std::vector<char> bytes(image.begin(), image.end());
    testing::internal::CaptureStderr();
    raised = wv::attempt([&] {
        // If the load throws, this assignment never happens and mesh stays null, which
        // faceCounts() and the check below allow for.
        mesh = CATLDR_LoadCat(bytes.data(), bytes.size(), nullptr, request.findFile, request.scale,
                              request.start, &end, &output);
    });
    errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(!mesh || indexesAreInRange(*mesh));
}

std::vector<int> Loaded::faceCounts() const {
    if (!mesh) return {};
    std::vector<int> counts(mesh->numLevels);
    // at() throws for a level outside the mesh instead of counting it elsewhere.
    for (const CatFace& face : std::span(mesh->faces, mesh->numFaces)) ++counts.at(face.level);
    return counts;
}

void expectWholeTrees(const CatMesh& mesh) {
    std::vector<int> timesReached(mesh.numFaces);
    std::fill_n(timesReached.begin(), mesh.numBaseTris, 1);
    for (int index = 0; index < mesh.numFaces; ++index) {
        // Base faces start at 1 and others at 0 until a parent names them, so a face that stands
        // before its parent fails here.
        ASSERT_EQ(timesReached[index], 1) << "face " << index;
        const CatFace& face = mesh.faces[index];
        if (face.child[0] < 0) continue;
        double area = 0;
        for (const int child : face.child) {
            if (child < 0) continue;
            ASSERT_EQ(mesh.faces[child].level, face.level + 1);
            ++timesReached[child];
            area += areaOf(mesh, mesh.faces[child]);
        }
        // The areas are signed, so a child that is turned over reduces the sum and shows up as
        // well.
        ASSERT_DOUBLE_EQ(area, areaOf(mesh, face)) << "face " << index;
    }
}
