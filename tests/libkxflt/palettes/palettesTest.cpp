/*
 * Checks how faces find their colour, material and texture in the palettes of a file, or of the
 * file that refers to it, across several format revisions. A test builds a file, loads it and
 * reads the result back from the triangle colours or from the states of the scene. Callbacks that
 * run during the load reach into CurWvFile to change a palette or to use the texture path cache.
 */
#include <gmock/gmock.h>

#include "kx/texture.h"
#include "libkxflt/common/opcodes.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/fltStates.h"
#include "libkxflt/palettes/cTable.h"
#include "libkxflt/palettes/tTable.h"

using namespace support;
using testing::ElementsAre;
using testing::IsSupersetOf;

namespace {

/// The colour of a face whose material leaves it as it is.
kxVec4 colorIn(FltFile file, std::uint32_t color, bool packed = false) {
    // Adds a default material as number 0, so that the palette colour comes through unchanged. The
    // file is a copy, and callers can reuse theirs.
    file.materials({{}}).unitTriangle({}, {.colorIndex = color, .material = 0, .packed = packed});
    return colorsOf(load(file)).at(0);
}

std::vector<float> shininessesOf(const Scene& scene) {
    std::vector<float> result;
    for (const kxGeoState* state : statesOf(scene))
        result.push_back(kxGetMtlShininess(materialOf(state)));
    return result;
}

TEST(ColorPalette, AnIndexNamesAnEntryAndAnIntensity) {
    for (const int revision : {1410, 1420, 1510}) {
        SCOPED_TRACE(revision);
        const FltFile file = FltFile(revision).colors({{}, {}, {}, {255, 51, 0}});
        EXPECT_THAT(colorIn(file, colorIndex(3)), IsColor(1, 0.2, 0, 1));
        EXPECT_THAT(colorIn(file, colorIndex(3, 0)), IsColor(0, 0, 0, 1));
        // The intensity runs from 0 to 127: 32 / 127 is 0.25197, and the green of 51 / 255 = 0.2
        // becomes 0.05039.
        EXPECT_THAT(colorIn(file, colorIndex(3, 32)), IsColor(0.25197, 0.05039, 0, 1));
    }
}

TEST(ColorPalette, TheOldestHasFixedColoursAndTheNewestAThousandEntries) {
    std::vector<std::array<int, 3>> entries(34);
    entries[33] = {0, 255, 51};
    // In the oldest layout 4097, which is 4096 + 1, names entry 33, which is 32 + 1: the fixed
    // colours follow the 32 that have intensities.
    EXPECT_THAT(colorIn(FltFile(1410).colors(entries), 4097), IsColor(0, 1, 0.2, 1));
    entries.resize(1024);
    entries[1023] = {51, 0, 0};
    EXPECT_THAT(colorIn(FltFile(1510).colors(entries), colorIndex(1023)), IsColor(0.2, 0, 0, 1));
}

TEST(ColorPalette, APackedColourNeedsNoneAndBringsItsAlpha) {
    for (const int revision : {1420, 1510}) {
        // The bytes are alpha, blue, green and red from the top: 0x66 is 0.4, 0xff is 1, 0x33 is
        // 0.2 and 0x00 is 0.
        EXPECT_THAT(colorIn(FltFile(revision), 0x66ff3300, true), IsColor(0, 0.2, 1, 0.4));
    }
}

TEST(ColorPalette, AColourThatItLacksIsWhite) {
    const auto white = IsColor(1, 1, 1, 1);
    EXPECT_THAT(colorIn(FltFile(), 0), white);
    EXPECT_THAT(colorIn(FltFile().colors({}), colorIndex(1024)), white);
    EXPECT_THAT(colorIn(FltFile().colors({}), 0xffffffff), white);
    // The records here and below are too short to hold the entry that is asked for.
    EXPECT_THAT(colorIn(FltFile(1420).palette(record(32, 136)), colorIndex(1)), white);
    EXPECT_THAT(colorIn(FltFile(1410).palette(record(32, 196)), 4096), white);
}

TEST(ColorPalette, ANewOneAtTheSameAddressIsNotMistakenForTheOld) {
    // Index 1 is entry 0 at intensity 1, hence the 1 / 127 in both expected colours.
    FltFile file = FltFile().materials({{}}).colors({{255, 0, 0}});
    file = withFaces(file, {{.colorIndex = 1, .material = 0}, {.colorIndex = 1, .material = 0}});
    bool isFirst = true;
    const ScopedNodeCallback callback([&](kxNode*, int opcode, void*, COMMENTcb*) {
        // The exchange lets only the first object change the palette, and it is evaluated only for
        // objects, so other opcodes cannot use it up. The entry is then rewritten in place as
        // green. A conversion remembered by address alone would give the second face red again.
        if (opcode != flt::op::object || !std::exchange(isFirst, false)) return;
        char* palette = const_cast<char*>(CurWvFile->colorPalette);
        writeBigEndian<std::uint32_t>(palette + 132, 0x0000ff00);
        wvConvColorTable(palette);
    });
    EXPECT_THAT(colorsOf(load(file)),
                ElementsAre(IsColor(1.0 / 127, 0, 0, 1), IsColor(0, 1.0 / 127, 0, 1)));
}

TEST(Palettes, TurnGreyInMonochrome) {
    const ScopedMode monochrome(flt::mode::monochrome, 1);
    // Grey is 0.3 red + 0.59 green + 0.11 blue. The same weights apply to palette colours, packed
    // colours and materials.
    EXPECT_THAT(colorIn(FltFile().colors({{255, 0, 0}}), colorIndex(0)), IsColor(0.3, 0.3, 0.3, 1));
    EXPECT_THAT(colorIn(FltFile(), 0xff00ff00, true), IsColor(0.59, 0.59, 0.59, 1));
    for (const int revision : {1420, 1510}) {
        FltFile file =
            FltFile(revision).materials({{}, {.diffuse = {0, 0, 1}, .emissive = {1, 0, 0}}});
        const Scene scene = load(file.unitTriangle({}, {.material = 1}));
        const kx::MaterialSettings& material = materialOf(statesOf(scene).at(0))->settings;
        EXPECT_TRUE(isNear(material.diffuse, {0.11f, 0.11f, 0.11f}));
        EXPECT_TRUE(isNear(material.emission, {0.3f, 0.3f, 0.3f}));
    }
}

TEST(MaterialPalette, RecordsAreFoundByTheIndexThatTheyState) {
    // Indices 9 and 2 both occur twice. 9 yields its first record and 2 its second, so neither
    // "first wins" nor "last wins" describes the lookup, and a changed search order shows up here.
    FltFile file = FltFile().material(9, {.shininess = 10}).material(2, {.shininess = 20});
    file.material(2, {.shininess = 30})
        .material(9, {.shininess = 40})
        .material(0, {.shininess = 50});
    const FreshPalette palette;
    EXPECT_THAT(
        shininessesOf(load(withFaces(file, {{.material = 9}, {.material = 2}, {.material = 0}}))),
        ElementsAre(10, 30, 50));
}

TEST(Palettes, AMissingMemberIsReportedAndTheFaceDoesWithout) {
    const struct {
        FltFile file;
        FltFace face;
        std::string palette;
        int index;
    } cases[] = {
        {FltFile().materials({{}}), {.material = 1}, "material", 1},
        {FltFile(1420).materials({}), {.material = 64}, "material", 64},
        {FltFile(1420).palette(record(66, 100)), {.material = 1}, "material", 1},
        {FltFile(1420), {.material = 0}, "material", 0},
        {FltFile(), {.texture = 4}, "texture", 4},
        {FltFile().texture(0, "main.flt"), {.texture = 0, .texMap = 2}, "tex. map", 2},
    };
    for (const auto& c : cases) {
        const Notices notices;
        const Scene scene = load(withFaces(c.file, {c.face}));
        // Only these four lines are required, and other notices may come with them. Even then the
        // face gets a material, with the diffuse colour 0.7.
        EXPECT_THAT(
            notices.texts(),
            IsSupersetOf<std::string>({"  " + c.palette + " indexing missing palette member",
                                       "    file    : main.flt", "    use-file: main.flt",
                                       "    " + c.palette + " index " + std::to_string(c.index)}));
        EXPECT_EQ(materialOf(statesOf(scene).at(0))->settings.diffuse, (kxVec3{0.7f, 0.7f, 0.7f}));
    }
}

TEST(Palettes, AReferencedFileUsesItsOwnOrThoseOfItsParent) {
    const Database database;
    const Notices notices;
    const std::string outer = database.add("outer.rgb", ""), inner = database.add("inner.rgb", "");
    const FltFace face{.colorIndex = colorIndex(0), .material = 0, .texture = 0};
    for (const int revision : {1420, 1540}) {
        FltFile part = FltFile(revision).colors({{0, 255, 0}}).materials({{.shininess = 20}});
        database.add("part.flt", withFaces(part.texture(0, "inner.rgb"), {face}));
        database.add("bare.flt", withFaces(FltFile(revision), {face}));
        FltFile main = FltFile(revision).colors({{255, 0, 0}}).materials({{.shininess = 10}});
        // part.flt is referred to twice with different flags, so its two results must not be
        // shared. The first takes only its own colours: green, but shininess 10 and the outer
        // texture. The second is the reverse, and bare.flt takes everything from main.flt.
        main.texture(0, "outer.rgb").external("part.flt", ownPalette::color);
        main.external("part.flt", ownPalette::material | ownPalette::texture);
        const Scene scene = database.load(main.external("bare.flt", ownPalette::none));

        EXPECT_THAT(colorsOf(scene),
                    ElementsAre(IsColor(0, 1, 0, 1), IsColor(1, 0, 0, 1), IsColor(1, 0, 0, 1)));
        EXPECT_THAT(shininessesOf(scene), ElementsAre(10, 20, 10));
        std::vector<std::string> textures;
        for (const kxGeoState* state : statesOf(scene)) {
            textures.push_back(kx::cast<kxTexture>(state->getAttr(KxStateAttrTexture))->getName());
        }
        EXPECT_THAT(textures, ElementsAre(outer, inner, outer));
    }
}

TEST(TexturePalette, ANameEndsWithItsFieldAndACacheEntryIsWrittenOnce) {
    // 80 characters fill the name field and leave no room for a terminator, so reading must stop
    // at the end of the field.
    const std::string longest(80, 'n');
    std::string name, path;
    const ScopedNodeCallback callback([&](kxNode*, int opcode, void*, COMMENTcb*) {
        if (opcode != flt::op::object) return;
        // The results are copied into strings while the file is still being loaded. The second
        // path for index -2 is refused with a notice, and the first one stays.
        name = fltGetTexRefFile(CurWvFile, -2);
        fltCacheTexEntry(CurWvFile, -2, "first", nullptr);
        fltCacheTexEntry(CurWvFile, -2, "second", nullptr);
        path = fltGetCacheTexEntry(CurWvFile, -2)->path;
    });
    const Notices notices;
    load(FltFile(1410).texture(0, "other").texture(-2, longest).triangleObject());
    EXPECT_EQ(name, longest);
    EXPECT_EQ(path, "first");
    EXPECT_THAT(notices.texts(),
                ElementsAre("  duplicate texture path cache hit", "    file    : main.flt",
                            "    use-file: main.flt", "    texture index -2, hit 1"));
}

}  // namespace
