// Writes the binary files of the sample scene into the working folder.

#include "support/behaviorPalette.h"
#include "support/catWriter.h"
#include "support/fltFile.h"
#include "support/rgbImage.h"
#include "support/studioFile.h"

namespace {

using namespace support;

// The enumerators follow the order of the colour list in `newModel`, so a colour moved there must
// move here too.
enum Color { white, green, red };
constexpr int lit = 2;
constexpr int aboutAnAxis = 2;

FltFile newModel() {
    FltFile file(1570);
    return file.colors({{255, 255, 255}, {40, 140, 60}, {220, 30, 30}});
}

/// Stands on the ground from `from` to `to`, and faces whoever has `from` on the left.
std::vector<FltVertex> wall(Point from, Point to, double height) {
    // `height` is the z of the top edge, not a rise above the base; the two agree here because the
    // walls start at z 0. The corners run counterclockwise as the viewer sees them.
    return {{.position = from, .uv = {{0, 0}}},
            {.position = to, .uv = {{1, 0}}},
            {.position = {to[0], to[1], height}, .uv = {{1, 1}}},
            {.position = {from[0], from[1], height}, .uv = {{0, 1}}}};
}

RgbImage bricks() {
    RgbImage image{16, 16, 3, {}};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The integer division comes first, so `y / 4 * 4` rounds y down to its course and
            // shifts the upright joints by half a brick per course: at y = 1 they fall at x = 0
            // and 8, at y = 5 at x = 4 and 12.
            const bool isMortar = y % 4 == 0 || (x + y / 4 * 4) % 8 == 0;
            for (const int clay : {170, 70, 50}) image.texels.push_back(isMortar ? 200 : clay);
        }
    }
    return image;
}

/// Two crossed panels from near by, and a billboard from further off.
FltFile tree() {
    const FltFace leaves{.drawType = 1, .colorIndex = colorIndex(green)};
    FltFile file = newModel();
    file.push().lod("tree", 0, 100).push();
    file.face(wall({-1, 0, 0}, {1, 0, 0}, 4), leaves).face(wall({0, -1, 0}, {0, 1, 0}, 4), leaves);
    file.pop().lod("far", 100, 500).push();
    file.face(wall({-1, 0, 0}, {1, 0, 0}, 4),
              {.colorIndex = colorIndex(green), .billboard = aboutAnAxis});
    return file.pop().pop();
}

void addHangar(FltFile& file) {
    const Point corners[] = {{-8, 4, 0}, {8, 4, 0}, {8, 14, 0}, {-8, 14, 0}};
    file.object("hangar").push();
    // Seen from above the corners run counterclockwise, so each wall faces outwards. The remainder
    // closes the ring: the last wall runs from corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i) {
        file.face(wall(corners[i], corners[(i + 1) % 4], 6),
                  {.lightMode = lit, .material = 0, .texture = 0});
    }
    file.face({{{-8, 4, 6}}, {{8, 4, 6}}, {{8, 14, 6}}, {{-8, 14, 6}}},
              {.lightMode = lit, .material = 0});
    file.pop();
}

void addRunwayLights(FltFile& file) {
    std::vector<FltVertex> lights;
    for (const double x : {-15, -5, 5, 15}) {
        for (const double y : {-6, -2})
            lights.push_back({.position = {x, y, 0}, .colorIndex = colorIndex(white)});
    }
    file.object("runway").push().lightPoint(lights).pop();
}

/// One driver counts the frames. The radar turns 0.75 degrees at each, and the beacon changes its
/// colour every 50.
std::string behaviors() {
    BehaviorPalette palette;
    const auto steps = palette.internalDriver(0, 480, 1);
    const auto angle = palette.formula("x1 * 0.75");
    // Each comparison that holds adds 1, so a count of 49 gives 0, 50 gives 1, and 100 or more
    // gives 2.
    const auto phase = palette.formula("(x1 >= 50) + (x1 >= 100)");
    palette.arc(steps, angle, 0);
    palette.arc(steps, phase, 0);
    // The bead names here and in the next arc must match those that `airfield` gives its dof and
    // its switch.
    palette.arc(angle, palette.bead("radar"), linkField::yaw);
    palette.arc(phase, palette.bead("beacon"), linkField::switchValue);
    return palette.records();
}

FltFile airfield() {
    FltFile file = newModel();
    file.materials({{}}).texture(0, "bricks.rgb").push();
    addHangar(file);
    addRunwayLights(file);
    file.dof("radar", {.translation = {0, 9, 6}}).push().face(wall({-1, 0, 0}, {1, 0, 0}, 1)).pop();
    // One mask for each lamp added below, in the same order: value 0 picks 0b001, the white lamp,
    // and value 2 picks 0b100, the red one.
    file.switchBead("beacon", {0b001, 0b010, 0b100}).push();
    for (const Color color : {white, green, red}) {
        file.object("lamp")
            .push()
            .lightPoint({{.position = {8, 4, 7}, .colorIndex = colorIndex(color)}})
            .pop();
    }
    file.pop().external("tree.flt").translate({12, 8, 0});
    return file.pop().raw(BigEndianBytes().addBytes(behaviors()));
}

/// A terrain of three levels, and behind it a road that is draped half a metre above it.
FltFile hills() {
    FltFile file = newModel();
    file.push().terrain(makeTerrain({.columns = 2, .rows = 2, .levels = 3, .cellSize = 32}));
    file.object("road").adapter(0.5f).push();
    file.face({{{8, 24, 0}}, {{56, 24, 0}}, {{56, 32, 0}}, {{8, 32, 0}}});
    return file.pop().pop();
}

StudioFile crate() {
    StudioMesh box{.name = "crate"};
    // Bits 0, 1 and 2 of the index choose the side in x, y and z, so vertex 5 is (1, -1, 2). The
    // face list relies on this numbering.
    for (int i = 0; i < 8; ++i)
        box.vertices.push_back({i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 2.f : 0.f});
    box.faces = {{0, 1, 5}, {0, 5, 4}, {1, 3, 7}, {1, 7, 5}, {3, 2, 6}, {3, 6, 7},
                 {2, 0, 4}, {2, 4, 6}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    // Faces 10 and 11 are the two triangles at z 2. The group names must equal those of the
    // materials added below.
    box.groups = {{"wood", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {"lid", {10, 11}}};
    StudioFile file;
    file.material({.name = "wood", .diffuse = {150, 100, 50}});
    file.material({.name = "lid", .diffuse = {90, 90, 90}});
    return file.mesh(box);
}

}  // namespace

// The airfield names `bricks.rgb` and `tree.flt`, so renaming either here means changing
// `airfield` too.
int main() {
    writeFile("airfield.flt", airfield().bytes());
    writeFile("bricks.rgb", bricks().runLength());
    writeFile("bricks.rgb.attr", FltTextureAttributes().bytes().str());
    writeFile("crate.3ds", crate().str());
    writeFile("hills.flt", hills().bytes());
    writeFile("tree.flt", tree().bytes());
}
