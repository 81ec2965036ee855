// Writes the benchmark's inputs into the current folder. They are kept for profiling.

#include <cmath>
#include <functional>
#include <string>

#include "support/behaviorPalette.h"
#include "support/fltFile.h"
#include "support/spherePatchFile.h"

namespace {

using namespace support;

constexpr int facesPerBuilding = 6;
constexpr int buildingsPerBlock = 50;
constexpr int cityBuildings = 40'000;
constexpr int litWithFaceColor = 2;

/// A place of its own for each number, in rows of 200.
Point plot(int number) {
    const int row = number / 200;
    return {20.0 * (number % 200), 20.0 * row, 0};
}

/// Side 0 to 5 of a box, seen from outside, with normals and texture coordinates.
std::vector<FltVertex> sideOfBox(const Point& origin, const Point& size, int side) {
    const int axis = side / 2;
    const bool isFar = side % 2 != 0;
    const int across = (axis + (isFar ? 1 : 2)) % 3;
    const int up = (axis + (isFar ? 2 : 1)) % 3;

    std::array<float, 3> normal{};
    normal[axis] = isFar ? 1 : -1;
    std::vector<FltVertex> corners;
    for (const std::array<float, 2> uv : {std::array{0.f, 0.f}, {1, 0}, {1, 1}, {0, 1}}) {
        Point position = origin;
        position[axis] += isFar ? size[axis] : 0;
        position[across] += uv[0] * size[across];
        position[up] += uv[1] * size[up];
        corners.push_back({position, normal, uv});
    }
    return corners;
}

/// No two are near enough to be merged, even where the vertices give the diffuse colour.
FltMaterial distinctMaterial(int index) {
    const auto digit = [&](int place) { return static_cast<float>(index / place % 16) / 16; };
    const std::array color{digit(1), digit(16), digit(256)};
    return {.diffuse = color, .specular = color, .shininess = 20};
}

struct City {
    int buildings = cityBuildings;
    int materials = 64;
    bool mixed = false;  ///< a material for each face, and not one for the building
};

std::string city(const City& city) {
    FltFile file;
    file.colors({{230, 220, 200}});
    for (int i = 0; i < city.materials; ++i) file.material(i, distinctMaterial(i));

    file.push();
    for (int block = 0; block < city.buildings / buildingsPerBlock; ++block) {
        file.group("g" + std::to_string(block)).push();
        for (int i = block * buildingsPerBlock; i < (block + 1) * buildingsPerBlock; ++i) {
            file.object("o" + std::to_string(i)).push();
            for (int side = 0; side < facesPerBuilding; ++side) {
                const int turn = city.mixed ? i * facesPerBuilding + side : i;
                file.face(sideOfBox(plot(i), {10, 12, 8.0 + i % 30}, side),
                          {.lightMode = litWithFaceColor,
                           .colorIndex = colorIndex(0),
                           .material = turn % city.materials});
            }
            file.pop();
        }
        file.pop();
    }
    return file.pop().bytes();
}

/// One group, with all that `addChild` writes for the numbers below `count`.
std::string oneGroup(int count, const std::function<void(FltFile&, int)>& addChild) {
    FltFile file;
    file.colors({{255, 255, 255}}).push().group().push();
    for (int i = 0; i < count; ++i) addChild(file, i);
    return file.pop().pop().bytes();
}

/// Each child is a needless group, which cleaning replaces.
std::string children(int count) {
    return oneGroup(count, [](FltFile& file, int i) {
        file.group().push().triangleObject("object", plot(i)).pop();
    });
}

std::string lightPoints(int count) {
    return oneGroup(count, [](FltFile& file, int i) {
        file.lightPoint({{.position = plot(i), .colorIndex = colorIndex(0)}});
    });
}

/// Each has a size, and so a graphics state, of its own.
std::string unlikeLightPoints(int count) {
    return oneGroup(count, [](FltFile& file, int i) {
        file.lightPoint({{.position = plot(i), .colorIndex = colorIndex(0)}}, {.size = 1.0f + i});
    });
}

/// Pairs of a near and a far level, which are combined.
std::string siblingLods(int count) {
    return oneGroup(count, [](FltFile& file, int i) {
        const double near = i % 2 * 500;
        file.lod("lod", near, near + 500, plot(i / 2));
        file.push().triangleObject("object", plot(i / 2)).pop();
    });
}

/// Also writes the files that it refers to.
std::string references(int count) {
    return oneGroup(count, [](FltFile& file, int i) {
        const std::string name = "tiles/" + std::to_string(i) + ".flt";
        writeFile(name, FltFile().push().triangleObject("tile", plot(i)).pop().bytes());
        file.external(name);
    });
}

std::string sceneList(int count) {
    writeFile("tree.flt", FltFile().push().triangleObject().pop().bytes());
    std::string text;
    for (int i = 0; i < count; ++i) text += i % 10 == 9 ? "model tree.flt\n" : "translate 1 0 0\n";
    return text;
}

/// Four levels, of about this many triangles in all.
std::string terrain(int triangles) {
    constexpr int trianglesPerCell = 2 * (1 + 4 + 16 + 64);
    const int side = static_cast<int>(std::lround(std::sqrt(triangles / trianglesPerCell)));
    const Terrain hills = makeTerrain({.columns = side, .rows = side, .levels = 4});
    return FltFile().push().terrain(hills).pop().bytes();
}

/// Each turns a degree of freedom of its own. One palette holds about 1,000 of them, so they are
/// spread over referenced files. There are always eight, so that four times the drivers makes each
/// file's link graph four times as large, and work that grows with a graph shows.
std::string drivers(int count) {
    constexpr int files = 8;
    const int driversPerFile = count / files;
    FltFile rotors;
    BehaviorPalette palette;
    rotors.push();
    for (int i = 0; i < driversPerFile; ++i) {
        const std::string name = "d" + std::to_string(i);
        rotors.dof(name).push().triangleObject("rotor", plot(i)).pop();
        const auto rotor = palette.bead(name);
        palette.arc(palette.internalDriver(0, 360, 1), rotor, linkField::yaw);
    }
    const std::string bytes = rotors.pop().bytes() + palette.records();

    return oneGroup(files, [&](FltFile& file, int i) {
        const std::string name =
            "rotors" + std::to_string(count) + "/" + std::to_string(i) + ".flt";
        writeFile(name, bytes);
        file.external(name);
    });
}

/// A base face with `levels` levels of subfaces on it, of 200 faces each. Each level lies on the
/// last face of the one below it.
std::string decals(int levels) {
    constexpr int facesPerLevel = 200;
    FltFile file;
    file.push().group().push().unitTriangle();
    for (int level = 1; level <= levels; ++level) {
        file.pushSubface();
        for (int face = 0; face < facesPerLevel; ++face) file.unitTriangle(plot(face));
    }
    for (int level = 0; level < levels; ++level) file.popSubface();
    return file.pop().pop().bytes();
}

/// Writes NAME.EXT with `count` things in it, and NAME4.EXT with four times as many.
void writePair(const std::string& name, const std::string& extension, int count,
               std::string (*make)(int)) {
    writeFile(name + extension, make(count));
    writeFile(name + "4" + extension, make(4 * count));
}

}  // namespace

int main() {
    writeFile("city.flt", city({}));
    writeFile("city4.flt", city({.buildings = 4 * cityBuildings}));
    writeFile("cityMaterials.flt", city({.materials = 2000}));
    writeFile("mixedCity.flt", city({.mixed = true}));
    writeFile("mixedCityMaterials.flt", city({.materials = 2000, .mixed = true}));

    writePair("children", ".flt", 40'000, children);
    writePair("lightPoints", ".flt", 40'000, lightPoints);
    writePair("unlikeLightPoints", ".flt", 40'000, unlikeLightPoints);
    writePair("references", ".flt", 4'000, references);
    writePair("commands", ".kxs", 40'000, sceneList);
    writePair("lods", ".flt", 8'000, siblingLods);
    writePair("terrain", ".flt", 175'000, terrain);
    writePair("drivers", ".flt", 2'000, drivers);
    writePair("decals", ".flt", 50, decals);

    writeFile("globe.ct", clipTextureFile(1 << 25));
    writeFile("globe.spherepatch3", spherePatchFile({{.tex = "globe.ct"}}));
}
