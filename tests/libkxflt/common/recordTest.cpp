/*
 * Cuts .flt records short, often in the middle of a number, loads them and compares what comes out
 * with what the record still held. The helpers turn one loaded thing, such as a matrix, a light, a
 * material or a callback's record, into a flat list of doubles, so that one table can hold quite
 * different cases. The loads run while that table is being filled, and the loop behind it merely
 * compares.
 */
#include <optional>

#include <gmock/gmock.h>

#include "kx/lightPointState.h"
#include "kx/lightSource.h"
#include "kx/selectors.h"
#include "kx/transforms.h"
#include "libkxflt/fltStates.h"
#include "support/keyTableWriter.h"
#include "support/rgbImage.h"

using namespace support;
using testing::Pointwise;
using Numbers = std::vector<double>;
using Floats = std::array<float, 3>;
using Whole = std::array<std::int32_t, 3>;

namespace {

template <class Vector>
Numbers numbers(const Vector& v) {
    return {v.x, v.y, v.z};
}

Numbers numbers(const kxVec2& v) {
    return {v.x, v.y};
}

/// The data of the first call with this opcode.
template <class Data>
Data reported(int wanted, const FltFile& file) {
    std::optional<Data> first;
    const ScopedNodeCallback callback([&](kxNode*, int opcode, void* data, COMMENTcb*) {
        // The record is copied here because ScopedNodeCallback frees it as soon as the receiver
        // returns.
        if (opcode == wanted && !first) first = *static_cast<Data*>(data);
    });
    load(file);
    // Throws if no call with the opcode came, so a missing call can't pass for a record of zeros.
    return first.value();
}

/// Where the point (1, 2, 3) goes under the degree of freedom "d".
Numbers moved(FltFile file) {
    const Scene scene = load(file.push().unitTriangle().pop());
    const kxDCS* dof = scene.find<kxDCS>("d");
    // An empty list can't match three expected numbers, so a missing node fails its case instead
    // of being dereferenced.
    return dof ? numbers(dof->getMat().xformPt({1, 2, 3})) : Numbers{};
}

Numbers lodCenter(const FltFile& file) {
    const Untidied untidied;
    const Scene scene = load(file);
    const kxLOD* lod = scene.find<kxLOD>("l");
    return lod ? numbers(lod->getCenter()) : Numbers{};
}

/// A light of palette entry 1 at (1, 2, 3), whose entry is local and has colours of its own.
const BigEndianBytes lightEntry = record(102, 240)
                                      .put<int>(4, 1)
                                      .put<Floats>(40, {.1f, .2f, .3f})
                                      .put<Floats>(56, {.4f, .5f, .6f})
                                      .put<int>(88, 1);
// The position takes three doubles at 32, 40 and 48, so a cut at 48 loses z and the light lands at
// (1, 2, 0).
const BigEndianBytes lightBead = record(101, 64)
                                     .putText(4, "l")
                                     .put<int>(16, 1)
                                     .put<std::uint32_t>(24, 0x90000000)
                                     .put<Point>(32, {1, 2, 3});

/// The position, then the ambient and diffuse colours.
Numbers light(const BigEndianBytes& entry, const BigEndianBytes& bead) {
    const Scene scene = load(FltFile().palette(entry).raw(bead));
    const kxLightSource* light = scene.all<kxLightSource>().at(0);
    // The fourth number tells the kinds of light apart: 1 for a local one, 0 for an infinite one.
    const auto [x, y, z, w] = light->position;
    Numbers seen{x, y, z, w};
    for (const int color : {KxColorAmbient, KxColorDiffuse}) {
        for (const double value : numbers(light->colors.get(color))) seen.push_back(value);
    }
    return seen;
}

/// The ambient colour and the alpha of a face's material.
Numbers materialOfFace(FltFile file, bool monochrome = false) {
    const ScopedMode grey(flt::mode::monochrome, monochrome);
    // Declared before the scene, so that the load finds it current and the scene is released
    // first.
    const FreshPalette palette;
    const Scene scene = load(file.unitTriangle({}, {.material = 0}));
    const kx::MaterialSettings& material = materialOf(statesOf(scene).at(0))->settings;
    Numbers seen = numbers(material.ambient);
    seen.push_back(material.alpha);
    return seen;
}

/// The colour of a face of that colour index, whose material leaves the colour as it is.
Numbers colorOfFace(FltFile file, std::uint32_t index) {
    file.materials({{}}).unitTriangle({}, {.colorIndex = index, .material = 0});
    const kxVec4 color = colorsOf(load(file)).at(0);
    return {color.x, color.y, color.z, color.w};
}

/// The number of masks of a switch, then their words, as its callback gets them.
Numbers switchMasks(const FltFile& file) {
    Numbers seen;
    const ScopedNodeCallback callback([&](kxNode*, int opcode, void* data, COMMENTcb*) {
        if (opcode != flt::callback::switchBead) return;
        auto* masks = static_cast<SWITCHcb*>(data);
        seen.push_back(masks->maskCount);
        // The words of the masks follow one another, so two masks of two words add four numbers
        // behind the count.
        for (const std::uint32_t word : masks->maskWords()) seen.push_back(word);
    });
    load(file);
    return seen;
}

/// The fading values, then the lobe, of one lamp.
Numbers lightPoint(FltFile file) {
    const std::vector<FltVertex> lamp{{.position = {1, 2, 3}, .normal = {{0, 1, 0}}}};
    const Scene scene = load(file.push().vertices(lamp).pop());
    const auto* state =
        kx::cast<kxLPointState>(statesOf(scene).at(0)->getAttr(KxStateAttrLightPointState));
    Numbers seen;
    for (const int which : {200, 201, 202, 203}) seen.push_back(kxGetLPStateVal(state, which));
    const auto [horizontal, vertical, roll, falloff, ambient] = kxGetLPStateShape(state);
    for (const double value : {horizontal, vertical, roll, falloff, ambient}) seen.push_back(value);
    return seen;
}

Numbers header(FltFile file) {
    const auto data = reported<HEADERcb>(flt::callback::header, file);
    return {data.southwestX, data.southwestY, data.deltaX, data.deltaY};
}

/// A vertex of the palette, with the fields of each kind that lie behind its position.
BigEndianBytes paletteVertex(int opcode) {
    BigEndianBytes vertex = record(opcode, opcode == 68 ? 40 : opcode == 69 ? 56 : 48);
    // A Point is three doubles, so the position fills bytes 8 to 31, and the normal of a 69 or the
    // texture coordinates of a 71 start at 32.
    vertex.put<std::uint16_t>(6, 0x2000).put<Point>(8, {1, 2, 3});
    if (opcode == 69) vertex.put<Floats>(32, {0.6f, 0.8f, 0.5f});
    if (opcode == 71) vertex.put<std::array<float, 2>>(32, {0.25f, 0.5f});
    return vertex;
}

/// The first corner of a lit, textured face whose corners are `vertex` cut to `length` bytes and
/// `vertex` moved twice, so that the face has an area. Vertices 7 to 9 stand behind the face, and
/// the others in the palette.
Vertex firstCorner(const BigEndianBytes& vertex, std::size_t length) {
    // The opcode is the record's first big-endian 16-bit number; 7 to 9 are below 68, and the
    // palette's kinds are not.
    const bool inLine = readBigEndian<std::int16_t>(vertex.str().data()) < 68;
    BigEndianBytes second = vertex, third = vertex;
    if (inLine) {
        // Inline vertices hold whole numbers from byte 4 on, palette vertices doubles from byte 8
        // on. The first corner stays where it is, as it is the one looked at.
        second.put<Whole>(4, {10, 0, 0});
        third.put<Whole>(4, {0, 10, 0});
    } else {
        second.put<Point>(8, {10, 0, 0});
        third.put<Point>(8, {0, 10, 0});
    }
    const BigEndianBytes corners[] = {cut(vertex, length), second, third};

    const Database database;
    database.add("t.rgb", RgbImage::filled(2, 2, {255}).verbatim());
    database.add("t.rgb.attr", FltTextureAttributes().bytes().str());
    FltFile file = FltFile().texture(0, "t.rgb");
    // Lit by vertex normals and textured, so that the corner's normal and texture coordinates both
    // reach the scene.
    file.faceRecord({.lightMode = 2, .texture = 0}).push();
    if (inLine) {
        for (const BigEndianBytes& corner : corners) file.raw(corner);
    } else {
        BigEndianBytes palette = record(67, 8), list = record(72, 4 + 4 * std::size(corners));
        for (std::size_t i = 0; i < std::size(corners); ++i) {
            // An offset counts from the palette's head, and is taken before its corner is added.
            // With a first corner of kind 68 cut to 24 bytes, the three lie at 8, 32 and 72.
            list.put<std::int32_t>(4 + 4 * i, static_cast<std::int32_t>(palette.size()));
            palette.addBytes(corners[i].str());
        }
        // The length at byte 4 can be written only now that the corners are in: 8 + 24 + 40 + 40 =
        // 112 in that example.
        file.palette(palette.put<std::uint32_t>(4, static_cast<std::uint32_t>(palette.size())));
        file.raw(list);
    }
    return database.load(file.pop()).vertices().at(0);
}

}  // namespace

// Whatever a record holds of a number or a group of numbers is kept; only the bytes beyond its end
// read as zeros. 3 and 1 have zeros in all but the first two bytes of their double or float.
TEST(Records, ACutRecordKeepsEveryByteOfAGroupThatItHolds) {
    // The point (1, 2, 3) scales to (2, 6, 12) and moves to (7, 12, 19). Both cuts run through an
    // x while y and z survive, so these lie before x in the record. At 176 the scale is gone
    // altogether: the point shrinks to zero and the translation (5, 6, 7) is what remains.
    const FltDof dof{.translation{5, 6, 7}, .scale{2, 3, 4}};
    // The translation stands in the last row. A cut at 66 halves the final float, 0x3f800000,
    // whose lower two bytes are zero anyway, so it still reads as 1.
    const FltMatrix moveBy567{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    const Floats ambient{0.11f, 0.12f, 0.13f};
    // The floats lie at 24, 28 and 32, so a cut at 32 keeps red and green. In monochrome these
    // become 0.3 * 0.11 + 0.59 * 0.12 = 0.1038, while blue stays 0.
    const BigEndianBytes material = record(113, 84).put<Floats>(24, ambient);
    // Alpha, at 56, still reads as 1 from its first two bytes when cut at 58, and as 0 when cut at
    // 40.
    const BigEndianBytes table = record(66, 4 + 64 * 184).put<Floats>(4, ambient).put<float>(56, 1);
    using Shorts = std::array<std::int16_t, 3>;
    // Entry 1 starts at 4 + 6 = 10, with two bytes to a channel; the cut at 14 drops the 102 of
    // blue.
    const BigEndianBytes oldColors = record(32, 532).put<Shorts>(10, {255, 51, 102});
    // An entry has four bytes, in the order alpha, blue, green, red. The cut at 138 keeps ff and
    // 66, hence an alpha of 1 and a blue of 0x66 / 255 = 0.4.
    const BigEndianBytes packedColors = record(32, 4228).put<std::uint32_t>(136, 0xff6633ff);
    BigEndianBytes lightPoint111 = record(111, 156).putText(4, "lights").put<float>(24, 1);
    // The fading and lobe values equal their own offsets, so a value from the wrong place shows at
    // once. The cut at 80 also takes the 1 at 96, and the lobe then comes out as 180, 180, 0, 1, 0
    // instead of the numbers from 100 on.
    lightPoint111.put<int>(96, 1).put<std::array<float, 4>>(68, {68, 72, 76, 80});
    lightPoint111.put<std::array<float, 5>>(100, {100, 104, 108, 112, 116});
    const BigEndianBytes sound = record(91, 88).put<Point>(24, {1, 2, 3});
    const BigEndianBytes sounds =
        BigEndianBytes().addBytes(KeyTableWriter(93).addText(0, 0, "s.wav").records());
    const BigEndianBytes text = record(95, 320).put<Point>(128, {1, 2, 3});
    const BigEndianBytes eyepoints = record(83, 2728).put<Point>(8, {1, 2, 3});
    const BigEndianBytes vertex7 = record(7, 16).put<Whole>(4, {1, 2, 3});
    const BigEndianBytes vertex8 =
        record(8, 28).put<Whole>(4, {1, 2, 3}).put<std::array<float, 2>>(20, {0.25f, 0.5f});
    // The normal is held in whole numbers of 1 / 2^30: 644245094 stands for 0.6, 858993459 for 0.8
    // and 1 << 29 for 0.5.
    const BigEndianBytes vertex9 =
        record(9, 32).put<Whole>(4, {1, 2, 3}).put<Whole>(20, {644245094, 858993459, 1 << 29});

    // Has to stand before the table, whose initialiser does the loading.
    const Notices notices;
    const struct {
        const char* what;
        Numbers seen, expected;
    } cases[] = {
        {"dof at 368, in the scale of x", moved(FltFile().dof("d", dof).cut(368)), {7, 12, 19}},
        {"dof at 176, in the translation of x", moved(FltFile().dof("d", dof).cut(176)), {5, 6, 7}},
        {"lod at 60, in z", lodCenter(FltFile().lod("l", 0, 10, {1, 2, 3}).cut(60)), {1, 2, 3}},
        {"old lod at 36, before z",
         lodCenter(FltFile()
                       .bead(3, 40, "l")
                       .put<std::array<int, 2>>(12, {10, 0})
                       .put<Whole>(28, {1, 2, 3})
                       .cut(36)),
         {1, 2, 0}},
        {"light source at 48, before z",
         light(lightEntry, cut(lightBead, 48)),
         {1, 2, 0, 1, .1, .2, .3, .4, .5, .6}},
        // Its type lies beyond the cut, so the light is infinite.
        {"light-source entry at 64, before the blue of diffuse",
         light(cut(lightEntry, 64), lightBead),
         {0, 1, 0, 0, .1, .2, .3, .4, .5, 0}},
        {"material at 32, before blue",
         materialOfFace(FltFile().palette(cut(material, 32))),
         {.11, .12, 0, 0}},
        // Grey as far as the record holds the colour.
        {"material at 32, in monochrome",
         materialOfFace(FltFile().palette(cut(material, 32)), true),
         {.1038, .1038, 0, 0}},
        {"material table at 58, in alpha",
         materialOfFace(FltFile(1420).palette(cut(table, 58))),
         {.11, .12, .13, 1}},
        {"material table at 40, in the specular colour",
         materialOfFace(FltFile(1420).palette(cut(table, 40))),
         {.11, .12, .13, 0}},
        {"old colour palette at 14, before the blue of entry 1",
         colorOfFace(FltFile(1410).palette(cut(oldColors, 14)), colorIndex(1)),
         {1, .2, 0, 1}},
        // Alpha and blue come first.
        {"colour palette at 138, in entry 1",
         colorOfFace(FltFile().palette(cut(packedColors, 138)), colorIndex(1)),
         {0, 0, .4, 1}},
        // Two masks of two words.
        {"switch at 42, in the last word of its second mask",
         switchMasks(FltFile().switchBead("s", {1, 2, 4, 0x00050000}, 0, 2).cut(42)),
         {2, 1, 2, 4, 0x00050000}},
        {"light point at 80, before the last fading value",
         lightPoint(FltFile().raw(cut(lightPoint111, 80))),
         {68, 72, 76, 0, 180, 180, 0, 1, 0}},
        {"light point at 112, before the falloff of its lobe",
         lightPoint(FltFile().raw(cut(lightPoint111, 112))),
         {68, 72, 76, 80, 100, 104, 108, 0, 0}},
        {"header at 152, in the width of the extent",
         header(FltFile().putInHeader<std::array<double, 4>>(132, {1, 2, 3, 4}).cutHeader(152)),
         {1, 2, 3, 0}},
        {"vertex 68 at 24, before z",
         numbers(firstCorner(paletteVertex(68), 24).position),
         {1, 2, 0}},
        {"vertex 69 at 40, before the normal's z",
         numbers(firstCorner(paletteVertex(69), 40).normal),
         {0.6, 0.8, 0}},
        {"vertex 71 at 36, before t",
         numbers(firstCorner(paletteVertex(71), 36).texCoord),
         {0.25, 0}},
        {"vertex 7 at 12, before z", numbers(firstCorner(vertex7, 12).position), {1, 2, 0}},
        {"vertex 8 at 24, before t", numbers(firstCorner(vertex8, 24).texCoord), {0.25, 0}},
        {"vertex 9 at 28, before the normal's z",
         numbers(firstCorner(vertex9, 28).normal),
         {0.6, 0.8, 0}},
        {"matrix at 66, in its last 1",
         numbers(load(FltFile()
                          .group()
                          .raw(cut(record(49, 68).put<FltMatrix>(4, moveBy567), 66))
                          .push()
                          .unitTriangle()
                          .pop())
                     .bounds()
                     .min),
         {5, 6, 7}},
        {"sound at 40, before z",
         numbers(
             reported<SOUNDcb>(flt::callback::sound, FltFile().palette(sounds).raw(cut(sound, 40)))
                 .offset),
         {1, 2, 0}},
        {"text at 144, before z",
         numbers(reported<TEXTcb>(flt::callback::text, FltFile().raw(cut(text, 144))).lowerLeft),
         {1, 2, 0}},
        {"eyepoints at 28, in z",
         numbers(reported<EYEcb>(flt::callback::eyepoints, FltFile().raw(cut(eyepoints, 28)))
                     .entries[0]
                     .rotationCenter),
         {1, 2, 3}},
    };
    for (const auto& c : cases) {
        // Pointwise also compares the lengths. The tolerance covers floats widened to double, such
        // as 0.1f.
        EXPECT_THAT(c.seen, Pointwise(testing::DoubleNear(1e-6), c.expected)) << c.what;
    }
    EXPECT_EQ(notices.text(), "");
}
