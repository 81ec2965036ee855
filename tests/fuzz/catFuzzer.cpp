// A CAT section, from its records to its mesh. An input is a .flt image, or else a sketch:
// triangles on a small grid, in which any mutation is still a well-formed terrain and so reaches
// the linker.

#include <cstdlib>
#include <cstring>
#include <span>

#include "fuzz/target.h"
#include "support/catWriter.h"
#include "support/tempDir.h"
#include "wvcat/catloader.h"
#include "wvessential/wvexception.h"

namespace {

using support::catFile;
using support::makeTerrain;
using support::Terrain;

/// Behind this mark, each triangle is four bytes: its level and whether it is hidden, then its
/// corners. Behind the other, every vertex also morphs so far away that all distances tie.
constexpr std::string_view sketchMark = "S";
constexpr std::string_view tiedSketchMark = "T";
constexpr int sketchLevels = 4;
constexpr int hiddenBit = 4;

/// The vertices of every sketch.
const Terrain& grid() {
    static const Terrain terrain = makeTerrain({.levels = 3});
    return terrain;
}

std::string sketchOf(const Terrain& terrain, std::string_view mark = sketchMark) {
    const auto onGrid = [&](int vertex) {
        char place = 0;
        while (grid().vertices[place].position != terrain.vertices[vertex].position) ++place;
        return place;
    };
    std::string sketch(mark);
    for (std::size_t level = 0; level < terrain.levels.size(); ++level) {
        for (const Terrain::Triangle& triangle : terrain.levels[level]) {
            sketch += static_cast<char>(level + (triangle.hidden ? hiddenBit : 0));
            for (const int corner : triangle.corners) sketch += onGrid(corner);
        }
    }
    return sketch;
}

std::string imageOf(std::string_view sketch) {
    Terrain terrain{grid().vertices, {}};
    if (sketch.starts_with(tiedSketchMark)) {
        for (Terrain::Vertex& vertex : terrain.vertices) vertex.morphTarget = {1e30, 1e30, 0};
    }
    terrain.levels.resize(sketchLevels);
    for (std::size_t at = sketchMark.size(); at + 4 <= sketch.size(); at += 4) {
        const auto byte = [&](int i) { return static_cast<unsigned char>(sketch[at + i]); };
        const auto corner = [&](int i) {
            return static_cast<int>(byte(i) % terrain.vertices.size());
        };
        terrain.levels[byte(0) % sketchLevels].push_back(
            {{corner(1), corner(2), corner(3)}, (byte(0) & hiddenBit) != 0});
    }
    return catFile(terrain, {.withData = false});
}

/// Every reference leads to the tile east of the seeds, and never to a file of this machine.
int findNeighbour(const char*, const char*, char* path, int) {
    static const support::TempDir dir;
    static const std::string tile =
        dir.write("tile.flt",
                  catFile(makeTerrain({.levels = 2, .origin = {64, 0}}), {.externals = {"tile"}}));
    std::strncpy(path, tile.c_str(), CATLDR_PATH_SIZE - 1);
    return 1;
}

void requireWithin(std::span<const std::int32_t> indexes, int lowest, int count) {
    for (const int index : indexes) {
        if (index < lowest || index >= count) std::abort();
    }
}

void requireIndexesInRange(const CatMesh& mesh) {
    for (const CatFace& face : std::span(mesh.faces, mesh.numFaces)) {
        requireWithin(face.vert, 0, mesh.numPoints);
        requireWithin(face.normal, 0, mesh.numNormals);
        requireWithin(face.refvert, CAT_NIL_INDEX, mesh.numPoints);
        requireWithin(face.refnormal, CAT_NIL_INDEX, mesh.numNormals);
        requireWithin(face.child, CAT_NIL_INDEX, mesh.numFaces);
    }
}

void requireNoFaceWithTwoParents(const CatMesh& mesh) {
    std::vector<bool> hasParent(mesh.numFaces);
    for (const CatFace& face : std::span(mesh.faces, mesh.numFaces)) {
        for (const int child : face.child) {
            if (child == CAT_NIL_INDEX) continue;
            if (hasParent[child] || mesh.faces[child].level != face.level + 1) std::abort();
            hasParent[child] = true;
        }
    }
}

}  // namespace

std::vector<std::string> fuzz::seeds() {
    const Terrain regular = makeTerrain({.levels = 2});
    const Terrain irregular = makeTerrain({.splitChance = 0.6, .hiddenChance = 0.5, .seed = 3});
    return {catFile(regular, {.externals = {"tile"}, .namePrefix = "a long name "}),
            catFile(irregular),
            catFile(irregular, {.withData = false}),
            sketchOf(grid()),
            sketchOf(irregular),
            sketchOf(irregular, tiedSketchMark),
            sketchOf(makeTerrain({.splitChance = 0.7}))};
}

void fuzz::run(std::string_view input) {
    if (input.empty()) return;
    const bool isSketch = input.starts_with(sketchMark) || input.starts_with(tiedSketchMark);
    const std::string drawn = isSketch ? imageOf(input) : "";
    const std::string_view image = isSketch ? drawn : input;

    CatMesh* mesh = nullptr;
    std::size_t end = 0;
    const int raised = wv::attempt([&] {
        mesh =
            CATLDR_LoadCat(image.data(), image.size(), nullptr, findNeighbour, 1, 0, &end, nullptr);
    });
    if (end > image.size()) std::abort();
    if (raised || !mesh) return;
    requireIndexesInRange(*mesh);
    requireNoFaceWithTwoParents(*mesh);
    CATC_FreeMesh(mesh, nullptr);
}
