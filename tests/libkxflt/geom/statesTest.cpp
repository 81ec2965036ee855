/*
 * Loads faces that differ in known ways and checks which of them end up with the same graphics
 * state, material or feature, and what those objects contain. Sharing is judged by pointer, or by
 * index where states are looked up in the palette's tables. A fixture supplies textures, colours,
 * materials and a list of faces that all differ; the other tests build their own small files. The
 * shared palette outlives a load, so tests that count objects or expect certain indexes first
 * install an empty one.
 */
#include <random>
#include <set>

#include <gmock/gmock.h>

#include "libkxflt/fltStates.h"
#include "libkxflt/geom/feature.h"
#include "libkxflt/geom/polyState.h"
#include "support/rgbImage.h"

using namespace support;
using testing::ElementsAre;
using testing::Pair;

namespace {

std::vector<int> stateIndexesOf(const Scene& scene) {
    std::vector<int> indexes;
    for (const kxGeoSet* geoSet : scene.geoSets()) indexes.push_back(geoSet->getGStateIndex());
    return indexes;
}

/// Faces that each need a graphics state of their own, and the palettes and files for them.
class States : public testing::Test {
protected:
    States() {
        for (const char* name : {"a.rgb", "b.rgb", "blend.rgb"}) {
            database.add(name, RgbImage::filled(2, 2, {1, 2, 3}).verbatim());
        }
        // With this environment the alternate colour matters: two of the faces below differ in
        // nothing else.
        database.add("blend.rgb.attr", FltTextureAttributes{.environment = 1}.bytes().str());
        palettes.colors({{255, 0, 0}, {0, 255, 0}}).materials({{}, {.shininess = 50}});
        palettes.texture(0, "a.rgb").texture(1, "b.rgb").texture(2, "blend.rgb");
    }

    // Tests refer to these faces by position, for instance 4 for a transparent one and 7 for a
    // blended texture, so new ones belong at the end. No two may lead to the same state, since as
    // many states as faces are expected.
    const std::vector<FltFace> distinct{
        {.material = 0},
        {.drawType = 1, .material = 0},
        {.material = 1},
        {.colorIndex = 0, .material = 0},
        {.colorIndex = 0, .material = 0, .transparency = 30000},
        {.material = 0, .texture = 0},
        {.material = 0, .texture = 1},
        {.material = 0, .texture = 2, .alternateColorIndex = colorIndex(0)},
        {.material = 0, .texture = 2, .alternateColorIndex = colorIndex(1)},
        {.drawType = 8},
        {.drawType = 8, .transparency = 30000},
    };
    const Database database;
    const Notices notices;
    FltFile palettes;
};

TEST_F(States, FacesThatDifferGetTheirOwnAndEqualFacesShareWithinAndAcrossLoads) {
    const FreshPalette palette;
    const auto first = statesOf(database.load(withFaces(withFaces(palettes, distinct), distinct)));
    ASSERT_EQ(first.size(), 2 * distinct.size());
    const std::vector once(first.begin(), first.begin() + distinct.size());
    EXPECT_EQ(std::set(once.begin(), once.end()).size(), distinct.size());
    EXPECT_EQ(std::vector(first.begin() + distinct.size(), first.end()), once);

    // The palette still holds the first load's states. Reading the reversed file's result
    // backwards must give the same pointers, so sharing does not hang on the order of the faces.
    const auto second =
        statesOf(database.load(withFaces(palettes, {distinct.rbegin(), distinct.rend()})));
    EXPECT_EQ(std::vector(second.rbegin(), second.rend()), once);
    EXPECT_EQ(kxGetNum(palette.gstates()), std::ssize(distinct));
}

TEST_F(States, LoadsLeakNothingAndAFreedPaletteTakesAllThatItHeld) {
    const FltFile file = withFaces(palettes, distinct);
    database.load(file);
    // Counted after one load, because that load fills the current palette with states that stay.
    // The second finds them there and must leave the count unchanged.
    const std::size_t before = kxGetNumAllocations();
    database.load(file);
    EXPECT_EQ(kxGetNumAllocations(), before);
    {
        const FreshPalette palette(3);
        database.load(file);
    }
    EXPECT_EQ(kxGetNumAllocations(), before);
}

TEST_F(States, SayHowTheFaceIsDrawn) {
    const ScopedMode transparency(flt::mode::transparency, 7);
    const FreshPalette palette;
    const auto states = statesOf(database.load(withFaces(palettes, distinct)));
    const auto modes = [&](int face) {
        std::vector<int> values;
        for (const int mode : {KxStateFaceCulling, KxStateLighting, KxStateTexturing,
                               KxStateTransparency, KxStateAlphaTest, KxStateLightPoints}) {
            // A set bit in the mask means that the state leaves this mode to its surroundings; -1
            // keeps that apart from a mode set to 0.
            const bool isInherited = kxGetGStateInherit(states.at(face)) & mode;
            values.push_back(isInherited ? -1 : states.at(face)->getMode(mode));
        }
        return values;
    };
    EXPECT_THAT(modes(0), ElementsAre(0x405, 1, 0, 0, 0, 0));
    EXPECT_THAT(modes(1), ElementsAre(0, 1, 0, 0, 0, 0));
    EXPECT_THAT(modes(4), ElementsAre(0x405, 1, 0, 7, 516, 0));
    EXPECT_THAT(modes(5), ElementsAre(0x405, 1, 1, 0, 0, 0));
    EXPECT_THAT(modes(9), ElementsAre(0, 0, 0, 260, 516, 1));
    EXPECT_FLOAT_EQ(states[4]->getVal(KxStateValAlphaRef), 4.0f / 255);
}

TEST_F(States, FacesThatNeedTransparencyShareOneWhateverTheModeThatTheSettingsGiveIt) {
    const FltFace opaque{.material = 0}, clear{.material = 0, .transparency = 30000};
    for (const int transparency : {0, 7}) {
        const ScopedMode mode(flt::mode::transparency, transparency);
        const FreshPalette palette;
        const auto states =
            statesOf(database.load(withFaces(palettes, {opaque, clear, clear, opaque})));
        EXPECT_THAT(states, ElementsAre(states[0], states[1], states[1], states[0]));
        // With the setting at 0, both states have transparency 0. They still differ in the alpha
        // test, which is 0 for the opaque face and 516 for the clear one.
        EXPECT_NE(states[0], states[1]) << transparency;
        EXPECT_EQ(states[1]->getMode(KxStateTransparency), transparency);
        EXPECT_EQ(states[1]->getMode(KxStateAlphaTest), 516);
    }
}

TEST_F(States, LeaveWhatIsUsualToTheApplicationOnRequest) {
    const ScopedMode inherit(flt::mode::inheritGState, 1);
    const FreshPalette palette;
    const auto states = statesOf(database.load(withFaces(withFaces(palettes, distinct), distinct)));
    const unsigned usual =
        KxStateFaceCulling | KxStateLighting | KxStateTexturing | KxStateAttrTexEnv;
    EXPECT_EQ(kxGetGStateInherit(states.at(5)) & usual, usual);
    // Face 1 differs from the usual in culling and has no texture, so lighting is all it leaves
    // open of these four. Face 7 brings its own texture environment and must not inherit that.
    EXPECT_EQ(kxGetGStateInherit(states.at(1)) & usual, KxStateLighting);
    EXPECT_EQ(kxGetGStateInherit(states.at(7)) & KxStateAttrTexEnv, 0u);
    EXPECT_EQ(kxGetNum(palette.gstates()), std::ssize(distinct));
}

TEST_F(States, OneThatInheritsItsTextureAlsoServesFacesWithoutOne) {
    const FreshPalette palette;
    const auto stateOf = [&](const FltFace& face) {
        return statesOf(database.load(withFaces(palettes, {face}))).at(0);
    };
    kxGeoState* blended = stateOf({.material = 0, .texture = 2});
    // Once texturing and texture are inherited, they no longer count when a face is matched, so a
    // face without a texture fits this state and no new one is made.
    kxGStateInherit(blended, KxStateTexturing | KxStateAttrTexture);
    EXPECT_EQ(stateOf({.material = 0}), blended);
}

// At the debug level a textured face is compared with every state in turn, for the notices' sake.
TEST_F(States, GetTheSameIndexesAsFromAPlainSearch) {
    std::mt19937 random(1);
    const auto below = [&](int count) { return static_cast<int>(random() % count); };
    std::vector<FltFace> faces;
    for (int i = 0; i < 300; ++i) {
        faces.push_back({.drawType = below(2),
                         .material = below(2),
                         .texture = below(3),
                         .alternateColorIndex = colorIndex(below(2)),
                         .detail = below(8) ? -1 : below(3),
                         .irMaterial = below(3),
                         .featureId = below(2)});
    }
    const ScopedMode tables(flt::mode::gstateTables, 1), features(flt::mode::sortFeature, 1);
    for (const int maps : {1, 3}) {
        const auto indexesAt = [&](int level) {
            // Each run starts from an empty palette, so indexes are handed out afresh both times
            // and can be compared; pointers could not.
            const FreshPalette palette(maps);
            const Notices heard(level);
            return stateIndexesOf(database.load(withFaces(palettes, faces)));
        };
        EXPECT_EQ(indexesAt(KxNotifyWarning), indexesAt(KxNotifyDebug));
    }
}

TEST(RenderMaps, OneIndexServesEveryMapAndARepeatedStateIsReleasedOnce) {
    const ScopedMode tables(flt::mode::gstateTables, 3);
    const FltFile file =
        withFaces(FltFile().materials({{}, {.shininess = 50}}), {{.material = 0, .irMaterial = 1},
                                                                 {.material = 0, .irMaterial = 2},
                                                                 {.material = 1, .irMaterial = 1},
                                                                 {.material = 1, .irMaterial = 2},
                                                                 {.material = 1, .irMaterial = 1}});
    kx::Ref<kxGeoState> kept;
    {
        const FreshPalette palette(3);
        const Scene scene = load(file);
        EXPECT_THAT(stateIndexesOf(scene), ElementsAre(0, 1, 2, 3, 2));
        EXPECT_THAT(statesOf(scene), testing::Each(nullptr));

        const auto state = [&](int map, int index) {
            return static_cast<kxGeoState*>(kxGet(palette.gstates(map), index));
        };
        // Map 0 tells faces apart by material, map 1 by irMaterial and map 2 by neither. The four
        // indexes cover the four combinations, so one state can stand at several places in a
        // table: in map 1, indexes 0 and 2 both have irMaterial 1.
        EXPECT_EQ(state(0, 0), state(0, 1));
        EXPECT_NE(state(0, 0), state(0, 2));
        EXPECT_EQ(state(1, 0), state(1, 2));
        EXPECT_EQ(fltFindSharedMtl(palette->materials, materialOf(state(1, 3)))->key,
                  (FltAttrKey{512, 2}));
        EXPECT_EQ(state(2, 0), state(2, 3));
        EXPECT_EQ(materialOf(state(2, 0)), nullptr);
        kept = state(2, 0);
    }
    // The state stood at more than one index of map 2. Had it been released once per index, or not
    // at all, the count would not be 1.
    EXPECT_EQ(kept->getRef(), 1);
}

TEST(RenderMaps, AMaskSaysWhatTellsFacesApart) {
    const FreshPalette palette(2);
    EXPECT_EQ(fltGetRenderMapAttr(palette->renderMap, 0), 0x11f1);
    EXPECT_EQ(fltGetRenderMapAttr(palette->renderMap, 1), 0x12f1);
    // This clears bit 0x100 of the mask, so that two materials no longer lead to two states. It
    // has to happen before the load that relies on it.
    fltRenderMapAttr(palette->renderMap, 0, 0x10f1);
    const auto states = statesOf(load(withFaces(FltFile().materials({{}, {.shininess = 50}}),
                                                {{.material = 0}, {.material = 1}})));
    EXPECT_EQ(states.at(0), states.at(1));

    const Notices notices;
    const PolyState unbound;
    EXPECT_EQ(fltGetPaletteGStateIndex(nullptr, &unbound), -1);
    // The load above made one state, at index 0. It does not fit the unbound one, which is added
    // at index 1, and map 1 complains of the irMaterial it lacks.
    EXPECT_EQ(fltGetPaletteGStateIndex(fltGetCurSharedPalette(), &unbound), 1);
    EXPECT_TRUE(notices.contains("  no polygon IRmaterial?"));
}

TEST(RenderMaps, WithoutItsOwnStateInTheMaskALightPointTakesThatOfATwoSidedFace) {
    const FreshPalette palette;
    // Only the lowest bit of the usual mask is cleared.
    fltRenderMapAttr(palette->renderMap, 0, 0x11f0);
    const auto states =
        statesOf(load(withFaces(FltFile(), {{}, {.drawType = 1}, {.drawType = 8}})));
    EXPECT_EQ(states.at(2), states.at(1));
}

TEST(SharedPalette, TellsOfEachObjectThatItMakes) {
    // The callback captures nothing, so the record is static. It is cleared because a static keeps
    // its content if the test is repeated in the same process.
    static std::vector<std::pair<int, int>> calls;
    calls.clear();
    const FreshPalette palette(1, [](void*, const FltAttrKey* key, int mask, void*) {
        calls.push_back(key ? std::pair(int(key->kind), key->value) : std::pair(0, mask));
        return 0;
    });
    const FltFace face{.material = 1, .irMaterial = 9};
    load(withFaces(FltFile().materials({{}, {}}), {face, face}));
    // Two equal faces cause three calls, not six. The state comes last and without a key, so its
    // mask is recorded instead.
    EXPECT_THAT(calls, ElementsAre(Pair(256, 1), Pair(512, 9), Pair(0, 0x11f1)));
}

TEST(SharedPalette, SeesWhatTheApplicationChangedBetweenLoads) {
    const FreshPalette palette;
    const FltFile file = FltFile().materials({{}, {.shininess = 50}});
    kxGeoState* first = statesOf(load(withFaces(file, {{.material = 0}, {.material = 0}}))).at(0);
    kxMtlShininess(materialOf(first), 50);
    const auto states = statesOf(load(withFaces(file, {{.material = 0}, {.material = 1}})));
    // After the change above, the first state looks like material 1 of the file. Material 0
    // therefore needs a new state, and material 1 gets the old one.
    EXPECT_NE(states.at(0), first);
    EXPECT_EQ(states.at(1), first);

    PolyState face;
    face.shared = {.irMaterial = 1, .material = 0};
    EXPECT_EQ(fltGetPaletteGStateIndex(fltGetCurSharedPalette(), &face), 0);
    kxGStateMode(first, KxStateFaceCulling, KxOff);
    // With culling turned off in the first state, neither existing state suits the face any more,
    // so a third is added at index 2. The change is noticed without another load.
    EXPECT_EQ(fltGetPaletteGStateIndex(fltGetCurSharedPalette(), &face), 2);
}

TEST(SharedPalette, GivesNoFaceWhatANodeCallbackHasChanged) {
    const std::function<void(kxGeoState*)> changes[] = {
        [](kxGeoState* state) { kxGStateMode(state, KxStateFaceCulling, KxOff); },
        [](kxGeoState* state) { kxMtlAlpha(materialOf(state), 0.5f); },
    };
    for (const auto& change : changes) {
        for (const int maps : {1, 2}) {
            const FreshPalette palette(maps);
            int objects = 0;
            const ScopedNodeCallback callback([&](kxNode*, int opcode, void*, COMMENTcb*) {
                // The count goes up only for object callbacks, as || stops at the first true
                // operand. The change comes at the third object, when faces 0 and 1 already share
                // a state. Face 2 is left out of the checks below; 3 and 4 must share a state
                // other than the changed one.
                if (opcode != flt::callback::object || ++objects != 3) return;
                change(static_cast<kxGeoState*>(kxGet(palette.gstates(), 0)));
            });
            const auto states = statesOf(load(withFaces(FltFile(), std::vector<FltFace>(5))));
            EXPECT_EQ(states.at(0), states.at(1));
            EXPECT_NE(states.at(1), states.at(3));
            EXPECT_EQ(states.at(3), states.at(4));
        }
    }
}

TEST(SharedPalette, MayBeFreedWhileItsScenesLiveAndTheNextLoadMakesAnother) {
    const FltFile file = withFaces(FltFile(), {{}, {.drawType = 8}});
    const Scene before = load(file);
    fltFreeSharedPalette(fltGetCurSharedPalette());
    EXPECT_EQ(fltGetCurSharedPalette(), nullptr);

    const Scene after = load(file);
    for (const int face : {0, 1}) {
        // The first scene is still alive here, so its states cannot have lent their addresses to
        // the new ones. Different pointers with equal content mean that new states were made.
        EXPECT_NE(statesOf(before).at(face), statesOf(after).at(face));
        EXPECT_EQ(kxCompare(statesOf(before)[face], statesOf(after)[face]), 0);
    }
}

TEST(Features, KeepFacesOrLightPointsApartOnRequest) {
    const FltFile file = withFaces(FltFile(), {{.featureId = 1, .surfaceCode = 5},
                                               {.featureId = 1, .surfaceCode = 6},
                                               {.featureId = 1, .surfaceCode = 5},
                                               {.drawType = 8, .featureId = 2},
                                               {.drawType = 8, .featureId = 3}});
    const struct {
        int mode, features, states;
    } cases[] = {{0, 0, 2}, {1, 2, 3}, {2, 2, 3}, {-1, 4, 4}};
    // Mode 1 splits faces, 2 light points and -1 both. The faces have two different pairs of
    // feature and surface code and the light points two features, so the states number 1 + 1, 2 +
    // 1, 1 + 2 and 2 + 2.
    for (const auto& c : cases) {
        const ScopedMode sorting(flt::mode::sortFeature, c.mode);
        const FreshPalette palette;
        const auto states = statesOf(load(file));
        EXPECT_EQ(kxGetNum(palette->features), c.features) << c.mode;
        EXPECT_EQ(kxGetNum(palette.gstates()), c.states) << c.mode;
        if (c.mode != 1) continue;
        const auto* feature = static_cast<fltFeature*>(
            states.at(1)->getUserData(kxdGetConverterMode_flt(flt::mode::userDataSlot)));
        EXPECT_EQ(fltGetFtrFID(feature), 1);
        EXPECT_EQ(fltGetFtrSMC(feature), 6);
    }
}

TEST(Materials, TheFaceColourGoesIntoTheVerticesOrIntoTheMaterial) {
    FltFile file = FltFile().colors({{255, 51, 0}});
    file.materials({{.ambient = {0.4f, 0.4f, 0.4f},
                     .diffuse = {0.5f, 0.5f, 0.5f},
                     .emissive = {0.05f, 0.05f, 0.05f},
                     .alpha = 0.5f}});
    file = withFaces(file, {{.colorIndex = colorIndex(0), .material = 0, .transparency = 13107},
                            {.colorIndex = colorIndex(0)},
                            {.material = 0}});
    for (const int byVertices : {1, 0}) {
        const FreshPalette palette;
        const ScopedMode binding(flt::mode::materialBinding, byVertices);
        const Scene scene = load(file);
        const auto material = [&](int face) {
            return materialOf(statesOf(scene).at(face))->settings;
        };
        EXPECT_EQ(material(0).emission, kxVec3{});
        EXPECT_NE(statesOf(scene)[0]->getMode(KxStateTransparency), KxOff);
        if (byVertices) {
            EXPECT_EQ(material(0).colorMode, 0x1602);
            // Colour (1, 0.2, 0) times diffuse 0.5 gives (0.5, 0.1, 0). Alpha is 0.5 * (1 - 13107
            // / 65535) = 0.5 * 0.8 = 0.4.
            EXPECT_THAT(colorsOf(scene)[0], IsColor(0.5, 0.1, 0, 0.4));
        } else {
            EXPECT_EQ(material(0).colorMode, 0);
            EXPECT_TRUE(isNear(material(0).diffuse, {0.5f, 0.1f, 0}));
            EXPECT_TRUE(isNear(material(0).ambient, {0.4f, 0.08f, 0}));
            EXPECT_FLOAT_EQ(material(0).alpha, 0.4f);
            EXPECT_THAT(colorsOf(scene)[0], IsColor(1, 0.2, 0, 0.4));
        }
        EXPECT_EQ(material(1).colorMode, 0x1602);
        // Without a material the colour is scaled by 0.7 under either setting: 0.2 becomes 0.14.
        EXPECT_THAT(colorsOf(scene)[1], IsColor(0.7, 0.14, 0, 1));
        EXPECT_EQ(material(2).colorMode, 0);
        EXPECT_EQ(material(2).diffuse, (kxVec3{0.5f, 0.5f, 0.5f}));
    }
}

TEST(Materials, AFaceGetsTheFirstOneThatIsNearEnough) {
    std::mt19937 random(2);
    const auto between = [&](float low, float high) {
        return std::uniform_real_distribution(low, high)(random);
    };
    std::vector<FltMaterial> wanted;
    std::vector<FltFace> faces;
    for (int i = 0; i < 400; ++i) {
        wanted.push_back({.diffuse = {between(0.05f, 0.075f), 1, 1},
                          .specular = {0, between(0.18f, 0.2f), 0},
                          .emissive = {0, 0, between(0.35f, 0.4f)},
                          .shininess = between(12, 20),
                          .alpha = between(0.982f, 0.987f)});
        faces.push_back({.material = i});
    }
    const auto fits = [](const FltMaterial& a, const FltMaterial& b) {
        return std::abs(a.diffuse[0] - b.diffuse[0]) <= 2.0f / 255 &&
               std::abs(a.specular[1] - b.specular[1]) <= 2.0f / 255 &&
               std::abs(a.emissive[2] - b.emissive[2]) <= 4.0f / 255 &&
               std::abs(a.shininess - b.shininess) <= 2 &&
               std::abs(a.alpha - b.alpha) <= 0.5f / 255;
    };

    const FreshPalette palette;
    const auto states = statesOf(load(withFaces(FltFile().materials(wanted), faces)));
    ASSERT_EQ(states.size(), wanted.size());
    std::vector<FltMaterial> made;
    // Repeats the search that the loader is expected to make: the first material near enough wins,
    // not the nearest. Nearness does not carry over, so order matters. With shininess 12, 14 and
    // 16 and all else equal, 14 takes the 12, but 16 is 4 away from it and needs a material of its
    // own.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        auto first = std::ranges::find_if(made, [&](const auto& m) { return fits(m, wanted[i]); });
        // Inserting may move the elements, so the returned iterator must replace the old one.
        if (first == made.end()) first = made.insert(made.end(), wanted[i]);
        ASSERT_EQ(kxGetMtlShininess(materialOf(states[i])), first->shininess) << i;
    }
    // Makes sure that sharing really took place: fewer than 200 materials must serve the 400
    // faces.
    EXPECT_LT(made.size(), wanted.size() / 2);
}

}  // namespace
