/*
 * Writes image and attribute files into a test database, loads scenes whose faces refer to them,
 * and checks the textures, environments and generators in the resulting states. The fixture's
 * palette outlives the single loads, so a later load in the same test can get back states and
 * textures made by an earlier one. Tests that need a new texture therefore use a new file name.
 * Problems are checked through the captured notices, and several tests end by requiring that there
 * were none.
 */
#include <gmock/gmock.h>

#include "kx/clipTexture.h"
#include "kx/texEnv.h"
#include "libkxflt/fltStates.h"
#include "libkxflt/geom/dumps.h"
#include "support/rgbImage.h"
#include "support/spherePatchFile.h"

using namespace support;
using testing::ElementsAre;

namespace {

// The result is null for a state without a texture, which several tests rely on to tell that a
// texture was refused.
kxTexture* textureOf(const kxGeoState* state) {
    return kx::cast<kxTexture>(state->getAttr(KxStateAttrTexture));
}

class Textures : public testing::Test {
protected:
    /// Returns the image's whole path.
    std::string addTexture(const std::string& name, const BigEndianBytes& attributes,
                           const RgbImage& image = RgbImage::filled(2, 2, {10, 20, 30})) {
        // The attributes go into a file beside the image, named after it with ".attr" added. An
        // image without that file still loads, but with a notice.
        database.add(name + ".attr", attributes.str());
        return database.add(name, image.runLength());
    }

    /// The state of a face that has the texture.
    kxGeoState* stateWith(const std::string& name) {
        // The file has a single face, so its state is the first and only one to look at. The name
        // becomes palette entry 0, which the face refers to.
        return statesOf(database.load(withFaces(FltFile().texture(0, name), {{.texture = 0}})))
            .at(0);
    }

    const BigEndianBytes plain = FltTextureAttributes().bytes();
    const Database database;
    const FreshPalette palette;
    Notices notices;
};

TEST_F(Textures, AreFoundByTheirLastComponentAndSharedByPath) {
    const std::string path = addTexture("a.rgb", plain);
    // Neither entry is spelled like the stored path: the first names folders that do not matter,
    // the second has extra slashes in front. Both must still lead to one texture with one name,
    // and so to one state.
    FltFile file = FltFile().texture(5, "../../tex/a.rgb").texture(2, "//" + path);
    const auto states = statesOf(database.load(withFaces(file, {{.texture = 2}, {.texture = 5}})));
    EXPECT_EQ(states.at(0), states.at(1));
    EXPECT_EQ(textureOf(states[0])->getName(), path);
    EXPECT_EQ(kxGetNum(palette->textures), 1);
    EXPECT_EQ(notices.text(), "");
}

TEST_F(Textures, OfOneFileUnderSeveralNamesShareTheirImage) {
    addTexture("a.rgb", plain);
    // The extra "./" parts stay in the name, so these are two textures by path, yet the file is
    // the same and its image must be held once.
    const FltFile file = FltFile().texture(0, "a.rgb").texture(1, "././a.rgb");
    const auto states = statesOf(database.load(withFaces(file, {{.texture = 0}, {.texture = 1}})));
    const kxTexture* second = textureOf(states.at(1));
    EXPECT_THAT(second->getName(), testing::EndsWith("/././a.rgb"));
    // Without this check the next one would also pass if both images were missing.
    EXPECT_NE(second->getImage(nullptr), nullptr);
    EXPECT_EQ(second->getImage(nullptr), textureOf(states[0])->getImage(nullptr));
}

TEST_F(Textures, ThatCannotBeHadAreReportedOnce) {
    // Five ways to fail: no file at all, no attribute file, an unreadable image, an unreadable
    // clip texture, and a directory in place of a file. The empty attribute file of broken.rgb
    // counts as present, so only its image is complained about.
    const std::string bare = database.add("bare.rgb", RgbImage::filled(1, 1, {0}).verbatim());
    const std::string broken = database.add("broken.rgb", "no image");
    const std::string clip = database.add("broken.ct", "no clip texture");
    database.add("broken.rgb.attr", "");
    database.add("folder.rgb/a.rgb", RgbImage::filled(1, 1, {0}).verbatim());
    FltFile file = FltFile().texture(0, "missing.rgb").texture(1, "bare.rgb");
    file.texture(2, "broken.rgb").texture(3, "broken.ct").texture(4, "folder.rgb");
    const std::vector<FltFace> faces{
        {.texture = 0}, {.texture = 1}, {.texture = 2}, {.texture = 3}, {.texture = 4}};
    // The faces are added twice, so that each texture is asked for again after it has failed. The
    // notices must not repeat.
    const Scene scene = database.load(withFaces(withFaces(file, faces), faces));

    EXPECT_THAT(notices.texts(), ElementsAre("  could not find texture file missing.rgb",
                                             "  could not load attribute file for texture " + bare,
                                             "  could not load texture file " + broken,
                                             testing::StartsWith("kxdLoadClipTexture: "),
                                             "  could not load texture file " + clip,
                                             "  could not find texture file folder.rgb: is a "
                                             "directory"));
    // A missing attribute file or a bad image still leaves a texture on the face, whereas a
    // missing file, a bad clip texture or a directory leaves none. Texture coordinates must be
    // there exactly when the texture is.
    std::vector<bool> isTextured;
    for (const kxGeoSet* geoSet : scene.geoSets()) {
        isTextured.push_back(textureOf(geoSet->getGState()));
        EXPECT_EQ(bool(geoSet->texCoords()), isTextured.back());
    }
    EXPECT_THAT(isTextured, ElementsAre(0, 1, 1, 0, 0, 0, 1, 1, 0, 0));
    EXPECT_EQ(kxGetNum(palette->textures), 2);
}

TEST_F(Textures, NeedACoordinateAtEveryVertex) {
    addTexture("a.rgb", plain);
    std::vector<FltVertex> corners = texturedTriangle;
    // One corner without a coordinate is enough to leave the whole face untextured.
    corners[1].uv.reset();
    const Scene scene = database.load(FltFile().texture(0, "a.rgb").face(corners, {.texture = 0}));
    EXPECT_EQ(textureOf(statesOf(scene).at(0)), nullptr);
}

TEST_F(Textures, WithAlphaMakeTheFaceTransparent) {
    // An even number of planes means that the last one is alpha: 2 is grey with alpha and 4 is
    // colour with alpha. Each count gets its own file name, or the palette would hand back the
    // first texture.
    for (const std::size_t planes : {1, 2, 3, 4}) {
        const std::string name = std::to_string(planes) + ".rgb";
        addTexture(name, plain, RgbImage::filled(1, 1, std::vector<std::uint8_t>(planes)));
        EXPECT_EQ(stateWith(name)->getMode(KxStateTransparency) != KxOff, planes % 2 == 0);
    }
}

TEST_F(Textures, TakeTheirSettingsFromTheAttributeFile) {
    // The first argument of each put is a byte offset in the attribute record, so these calls add
    // to what the four named settings have written.
    BigEndianBytes attributes = FltTextureAttributes{6, 4, 1, 2}.bytes();
    attributes.put<std::int32_t>(40, 0).put<std::int32_t>(44, 3);
    attributes.put<std::int32_t>(128, 9).put<std::int32_t>(132, 2).put<std::int32_t>(172, 1);
    // The eight floats are four pairs of the spline. The last pair, 0 and 7, is not taken over:
    // the expected spline repeats the third pair, 4 and 5, in its place. The float at 240 becomes
    // the spline's separate last value.
    attributes.put<std::array<float, 8>>(176, {0, 1, 2, 3, 4, 5, 0, 7}).put<float>(240, 0.5f);
    attributes.put<std::int32_t>(244, 2).put<std::int32_t>(248, 10);
    addTexture("a.rgb", attributes);
    const kxGeoState* state = stateWith("a.rgb");
    const kxTexture* texture = textureOf(state);

    EXPECT_EQ(kxGetTexFilter(texture, KxTexMinify), 0x8010);
    EXPECT_EQ(kxGetTexFilter(texture, KxTexMagnify), 0x20);
    EXPECT_EQ(kxGetTexFilter(texture, KxTexMagnifyAlpha), KxTexUnset);
    EXPECT_EQ(kxGetTexFilter(texture, KxTexMagnifyColor), 0x480);
    EXPECT_EQ(kxGetTexRepeat(texture, KxTexWrapBoth), 0x2900);
    EXPECT_EQ(kxGetTexRepeat(texture, KxTexWrapS), 0x2901);
    EXPECT_EQ(kxGetTexRepeat(texture, KxTexWrapT), KxTexUnset);
    EXPECT_EQ(kxGetTexFormat(texture, KxTexInternalFormat), 0x8053);
    EXPECT_EQ(kxGetTexFormat(texture, KxTexExternalFormat), 0x1403);
    EXPECT_EQ(texture->settings.splines.get(KxSplineSharpen),
              (kx::Spline{{{{0, 1}, {2, 3}, {4, 5}, {4, 5}}}, 0.5f}));
    EXPECT_EQ(kxGetTEnvMode(kx::cast<kxTexEnv>(state->getAttr(KxStateAttrTexEnv))), 8449);

    // What a short file lacks is zero, and not left over from the file before it.
    addTexture("short.rgb", BigEndianBytes().put<std::int32_t>(28, -1));
    texture = textureOf(stateWith("short.rgb"));
    EXPECT_EQ(kxGetTexFilter(texture, KxTexMinify), KxTexUnset);
    EXPECT_EQ(kxGetTexFilter(texture, KxTexMagnifyColor), 0x1000);
    EXPECT_EQ(kxGetTexFormat(texture, KxTexInternalFormat), KxTexUnset);
}

TEST_F(Textures, BlendWithTheAlternateColour) {
    addTexture("a.rgb", FltTextureAttributes{.environment = 1}.bytes());
    // The packed colour has red in its lowest byte: 0xff0033ff gives red 255, green 0x33 = 51,
    // blue 0 and alpha 255, hence 1, 0.2, 0, 1. The face without an alternate colour blends with
    // white. Differing blend colours need separate states although the texture is the same.
    const Scene scene = database.load(withFaces(
        FltFile().texture(0, "a.rgb"),
        {{.texture = 0}, {.texture = 0, .alternateColorIndex = 0xff0033ff, .packed = true}}));
    std::vector<kxVec4> colors;
    for (const kxGeoState* state : statesOf(scene)) {
        colors.push_back(
            kxGetTEnvBlendColor(kx::cast<kxTexEnv>(state->getAttr(KxStateAttrTexEnv))));
    }
    EXPECT_THAT(colors, ElementsAre(IsColor(1, 1, 1, 1), IsColor(1, 0.2, 0, 1)));
}

TEST_F(Textures, KeepTheDetailOfTheFirstFaceThatUsesThem) {
    const std::string base = addTexture("base.rgb", FltTextureAttributes{.magFilter = 5}.bytes());
    const std::string grain = addTexture(
        "grain.rgb", BigEndianBytes().put<std::int32_t>(340, 1).put<std::int32_t>(352, 300));
    const std::string other = addTexture("other.rgb", plain);
    const FltFile file =
        FltFile().texture(0, "base.rgb").texture(1, "grain.rgb").texture(2, "other.rgb");
    // The detail belongs to the base texture, not to the face. The first face binds grain.rgb, so
    // the second cannot replace it with other.rgb and the third gets it without asking. Each of
    // those two is told so, and all three end up with one state.
    const std::vector<FltFace> faces{{.texture = 0, .detail = 1},
                                     {.name = "new", .texture = 0, .detail = 2},
                                     {.name = "none", .texture = 0}};
    const auto states = statesOf(database.load(withFaces(file, faces)));
    EXPECT_EQ(states.at(0), states.at(1));
    EXPECT_EQ(states.at(0), states.at(2));

    const kxTexture* texture = textureOf(states.at(2));
    EXPECT_EQ(kxGetTexDetailTex(texture)->getName(), grain);
    EXPECT_EQ(kxGetTexDetail(texture), 2);
    EXPECT_THAT(notices.texts(),
                ElementsAre("  polygon new attempting new detail texture on base texture, ignored.",
                            "    base texture : " + base, "    bound detail : " + grain,
                            "    ignore detail: " + other,
                            "    polygon new will use existing detail texture.",
                            "  polygon none missing detail texture index, but is using base "
                            "texture with detail filter.",
                            "    base texture: " + base, "    bound detail: " + grain));

    // Equal faces share a state, whatever detail they ask for. A face that finds a state whose
    // detail is not the one that it asks for is told so.
    const Notices debug(KxNotifyDebug);
    // The first two find the state from the earlier load, so both are told about its detail. Of
    // the two named late, the first makes a new state and only the second finds one, which is why
    // that notice comes once.
    const std::vector<FltFace> later{faces[2],
                                     faces[2],
                                     {.name = "late", .texture = 2, .detail = 1},
                                     {.name = "late", .texture = 2, .detail = 1}};
    const auto laterStates = statesOf(database.load(withFaces(file, later)));
    EXPECT_THAT(laterStates, ElementsAre(states[0], states[0], laterStates[2], laterStates[2]));
    EXPECT_NE(laterStates[2], states[0]);
    EXPECT_EQ(debug.count("  polygon none has no detail index, but gstate has detail."), 2);
    EXPECT_EQ(debug.count("polygon late has detail texture index, but is using base texture"), 4);
    EXPECT_EQ(debug.count("  polygon late has detail index, but gstate has no detail."), 1);
    wvDumpGStateList(palette.gstates());
    // Only one of the dumped states may have grain.rgb, as the texture of the late faces took no
    // detail.
    EXPECT_EQ(debug.count("      file: " + grain), 1);
}

TEST_F(Textures, TurnGreyInMonochrome) {
    const ScopedMode monochrome(flt::mode::monochrome, 1);
    // The weights are 0.30, 0.59 and 0.11, and the result is cut, not rounded: 105 of blue gives
    // 11.55 and is stored as 11. White has to stay 255. Alpha is carried over, and an image that
    // is grey already does not change.
    const struct {
        RgbImage image;
        std::vector<int> texels;  ///< with each row padded to 4 bytes
    } cases[] = {
        {{1, 2, 3, {100, 0, 0, 255, 255, 255}}, {30, 0, 0, 0, 255, 0, 0, 0}},
        {{2, 1, 4, {0, 100, 0, 7, 0, 0, 105, 8}}, {59, 7, 11, 8}},
        {{2, 1, 2, {1, 2, 3, 4}}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.image.planes) + ".rgb";
        addTexture(name, plain, c.image);
        kx::ImageShape shape;
        const std::uint8_t* texels = textureOf(stateWith(name))->getImage(&shape);
        // The rows are compared with their padding. The image 1 wide and 2 high takes 4 bytes a
        // row, so 8 in all.
        EXPECT_EQ(std::vector<int>(texels, texels + shape.rowBytes() * shape.height), c.texels);
    }
    EXPECT_EQ(notices.text(), "");
}

TEST_F(Textures, MayBeClipTexturesWhichTakeNoDetail) {
    const ScopedMode noCentering(flt::mode::centerClipTex, 0);
    const std::string path = database.add("world.ct", clipTextureFile(1024));
    addTexture("grain.rgb", plain);
    const FltFile file = FltFile().texture(0, "world.ct").texture(1, "grain.rgb");
    // grain.rgb exists and loads, so the detail is left out because of the kind of base texture
    // and not for want of a file.
    const kxTexture* texture =
        textureOf(statesOf(database.load(withFaces(file, {{.texture = 0, .detail = 1}}))).at(0));
    ASSERT_TRUE(kx::cast<kxClipTexture>(texture));
    EXPECT_EQ(texture->getName(), path);
    EXPECT_EQ(kxGetTexDetailTex(texture), nullptr);
    EXPECT_TRUE(notices.contains("  attempted detail texture on clip texture, ignored"));
}

TEST_F(Textures, GetAGeneratorFromALinearMappingOnRequest) {
    addTexture("a.rgb", plain);
    // The second column gives T = 4x + 8y + 7 in file units. The multiplier 2 doubles the
    // coordinates of the scene, so the plane needs half the factors, 2 and 4, while the constant 7
    // stays.
    const FltMatrix matrix{2, 4, 0, 0, 6, 8, 0, 0, 0, 0, 2, 0, 5, 7, 0, 1};
    const struct {
        int wanted, type;
        bool warped;
        std::array<int, 4> modes;  ///< zeros for no generator
    } cases[] = {
        {1, 1, false, {0x2401, 0x2401, 0, 0}},
        {1, 2, false, {0x2401, 0x2401, 0, 0x2401}},
        {1, 6, false, {0x2402, 0x2402, 0, 0}},
        {1, 1, false, {0x2401, 0x2401, 0, 0}},
        {1, 4, false, {}},
        {1, 1, true, {}},
        {0, 1, false, {}},
    };
    for (const auto& c : cases) {
        const ScopedMode mapping(flt::mode::textureMap, c.wanted);
        FltFile file = FltFile().unitMultiplier(2).texture(0, "a.rgb");
        file.textureMapping(3, c.type, matrix, c.warped);
        const Scene scene = database.load(withFaces(file, {{.texture = 0, .texMap = 3}}));
        const auto* generator =
            kx::cast<kxTexGen>(statesOf(scene).at(0)->getAttr(KxStateAttrTexGen));
        // A face has either a generator or coordinates of its own. Where no generator is made, the
        // face falls back to coordinates without a notice.
        EXPECT_EQ(bool(scene.geoSets()[0]->texCoords()), !generator);
        EXPECT_EQ(generator ? generator->settings.modes : decltype(c.modes){}, c.modes);
        if (!generator) continue;
        EXPECT_EQ(kxGetTGenPlane(generator, KxTexT), (kxVec4{2, 4, 0, 7}));
    }
    // Four cases make a generator, but the repeated one must find the first again, which leaves
    // three.
    EXPECT_EQ(kxGetNum(palette->texGens), 3);
    EXPECT_EQ(notices.text(), "");
}

}  // namespace
