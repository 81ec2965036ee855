/*
 * Builds test files by chained calls on one FltFile, which the helper functions take by reference,
 * extend and return, so that their calls can be nested. A push opens a level and a pop closes it;
 * the helpers close the levels they open, so the next one goes on at the same level. Texture and
 * mapping numbers are shared between the helpers, so a new one must not reuse a number.
 */
#include "support/fltVariety.h"

#include "support/behaviorPalette.h"
#include "support/keyTableWriter.h"

namespace support {
namespace {

// A quarter turn about z, then a shift by 3 along x: with row vectors, (4, 0, 0) goes to (3, 4,
// 0).
constexpr FltMatrix quarterTurn{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1};

// The outline turns inward at (1, 1, 0): a cut from the second corner to the fourth would run
// outside it, one from the first to the third stays inside.
const std::vector<FltVertex> concave{{.position{0, 0, 0}, .normal{{0, 0, 1}}, .uv{{0, 0}}},
                                     {.position{4, 0, 0}, .normal{{0, 0, 1}}, .uv{{1, 0}}},
                                     {.position{1, 1, 0}, .normal{{0, 0, 1}}, .uv{{1, 1}}},
                                     {.position{0, 4, 0}, .normal{{0, 0, 1}}, .uv{{0, 1}}}};

const std::vector<FltVertex> lights{{.position{1, 1, 1}, .colorIndex = colorIndex(0)},
                                    {.position{2, 1, 1}, .colorIndex = colorIndex(1)}};

}  // namespace

FltFile& addVariedFaces(FltFile& file) {
    file.colors({{255, 0, 0}, {0, 255, 0}}).materials({{}, {.alpha = 0.5f}});
    file.texture(0, "a.rgb").texture(1, "b.rgb").texture(2, "c.ct");
    file.textureMapping(0, 1, quarterTurn);

    file.object().matrix(quarterTurn).push();
    file.face(concave,
              {.lightMode = 3, .colorIndex = 200, .material = 1, .texture = 0, .detail = 1});
    file.face(concave, {.texture = 2, .texMap = 0}).face(concave, {.texture = 1, .billboard = 2});
    file.face(lights, {.drawType = 2}).lightPoint(lights, {.flags = lightFlag::flashing});
    file.faceRecord({.drawType = 10}).push().vertices(lights).vector({0, 1, 0}).pop();
    file.faceRecord().translate({1, 0, 0}).replicate(2).push().vertices(concave).pop();
    file.unitTriangle().pushSubface().unitTriangle().pushSubface();
    return file.unitTriangle({}, {.hidden = true}).popSubface().popSubface().pop();
}

FltFile& addVariedLights(FltFile& file) {
    for (const int directionality : {0, 1, 2, 1}) {
        file.lightPoint(concave, {.directionality = directionality,
                                  .flags = lightFlag::sized | lightFlag::rotating,
                                  .featureId = directionality});
    }
    file.lightPointRecord().put<int>(20, 1).translate({1, 0, 0}).replicate(2);
    return file.push().vertices(lights).pop().face(concave, {.drawType = 9});
}

FltFile& addVariedBeads(FltFile& file) {
    file.palette(record(102, 140).put<int>(88, 2));
    // One entry gives two records: a header of 32 + 16 = 48 bytes, then 12 + 6 = 18 bytes for the
    // name with its NUL.
    file.palette(BigEndianBytes().addBytes(KeyTableWriter(93).addText(0, 0, "a.rgb").records()));
    file.raw(record(65, 8)).raw(record(83, 8)).raw(record(21, 4)).raw(record(22, 4));

    // The level opened under "arm" also holds the switch, the group and both LODs; the last pop
    // after "far" closes it.
    file.dof("arm", {.rotation{0, 0, 30}}).comment("text").push();
    file.switchBead("lamp", {1, 3}).longId("lamp").push().triangleObject();
    file.group("blink", 0x40000000).push().triangleObject().group().pop().pop();
    file.lod("near", 0, 10).push().unitTriangle().pop();
    file.lod("far", 10, 50, {}, 4).push().unitTriangle().pop().pop();
    for (const int opcode : {3, 13, 87, 91, 92, 95, 98}) file.bead(opcode, 40, "b").push().pop();
    file.bead(101, 64, "sun").put<int>(24, 0x10000000);

    BehaviorPalette palette;
    // The formula, like the lamp below, is made in a statement of its own: C++ does not fix the
    // order in which the arguments of one call are evaluated.
    const auto angle = palette.formula("X1 * 180");
    palette.arc(palette.internalDriver(0, 1, 0.25f), angle, 0);
    palette.arc(angle, palette.bead("arm"), linkField::yaw);
    const auto lamp = palette.bead("lamp");
    palette.arc(palette.internalDriver(0, 1, 1), lamp, linkField::switchValue);
    return file.raw(BigEndianBytes().addBytes(palette.records()));
}

FltFile& addVariedCopies(FltFile& file) {
    file.instanceDefinition(1).push().group().push().triangleObject().external("part.flt");
    file.pop().pop().group().matrix(quarterTurn).replicate(2).push().instanceReference(1).pop();
    // A file saved as "main.flt" refers to itself through the last of these.
    return file.external("part.flt", ownPalette::none).external("part.flt").external("main.flt");
}

FltFile& addDrapedTerrain(FltFile& file) {
    file.texture(3, "c.ct").textureMapping(1, 1, quarterTurn);
    file.terrain(makeTerrain({.levels = 2}),
                 {.attributes = {.texture = 3, .textureMapping = 1}, .externals = {"part.flt"}});
    file.group().adapter(1).push();
    return file.faceRecord().push().vertices(concave).adapter(2, 0).pop().pop();
}

FltFile fltWithEverything() {
    FltFile file;
    // The innermost call runs first, so the faces, with the colours and textures, come before the
    // rest, and the terrain comes last.
    addDrapedTerrain(addVariedCopies(addVariedBeads(addVariedLights(addVariedFaces(file.push())))));
    return file.pop();
}

}  // namespace support
