/*
 * Builds small databases in memory, loads them and reads back the light-point states that result.
 * Helpers lead from a scene to its first graphics state, from there to the light-point state, and
 * on to an animation stored as user data. The tests check values taken from records, defaults,
 * direction, sharing and animation. Settings are changed through scoped objects, and a new palette
 * is put in place where states left by an earlier load would upset the result.
 */
#include <gmock/gmock.h>

#include "kx/lightPointState.h"
#include "libkxflt/fltStates.h"
#include "libkxflt/geom/dumps.h"
#include "libkxflt/geom/ltPointAnim.h"

using namespace support;
using testing::ElementsAre;

namespace {

const std::vector<FltVertex> lamp{{.position = {1, 2, 3}, .normal = {{0, 1, 0}}}};

kxLPointState* lightStateOf(const kxGeoState* state) {
    return kx::cast<kxLPointState>(state->getAttr(KxStateAttrLightPointState));
}

kxLPointState* lightStateOf(const Scene& scene) {
    return lightStateOf(statesOf(scene).at(0));
}

std::vector<int> modes(const kxLPointState* state) {
    std::vector<int> result;
    for (int mode = 10; mode <= 80; mode += 10) result.push_back(kxGetLPStateMode(state, mode));
    return result;
}

std::vector<float> values(const kxLPointState* state) {
    std::vector<float> result;
    for (const int which : {100, 101, 102, 200, 201, 202, 203, 300, 400, 500, 600, 700, 701}) {
        result.push_back(kxGetLPStateVal(state, which));
    }
    return result;
}

// The slot is read from the light-point state, not from the graphics state around it. The cast is
// unchecked, so use this only where the slot is empty or holds an animation.
fltLPointAnim* animationOf(const kxGeoState* state) {
    return static_cast<fltLPointAnim*>(
        lightStateOf(state)->getUserData(kxdGetConverterMode_flt(flt::mode::userDataSlot)));
}

TEST(LightPoints, EveryFieldOfTheRecordReachesTheState) {
    const std::uint32_t bestQuality = 2 << 17;
    FltFile file = FltFile().unitMultiplier(2).colors({{0, 0, 0}, {255, 0, 0}});
    file.lightPointRecord({.directionality = 2,
                           .flags = lightFlag::sized | bestQuality,
                           .backColorIndex = colorIndex(1)});
    file.put<std::int32_t>(20, 1).put<std::int32_t>(40, 4).put<std::int32_t>(44, 1);
    file.put<std::int32_t>(52, 3);
    for (const int offset :
         {24, 28, 32, 36, 56, 60, 64, 68, 72, 76, 80, 84, 92, 100, 104, 108, 112, 116, 132}) {
        // Each float field holds its own offset, so an expected value names the place it was read
        // from: the first one, 56, was read from offset 56. Two swapped fields would show up at
        // once.
        file.put<float>(offset, static_cast<float>(offset));
    }
    const kxLPointState* state = lightStateOf(load(file.push().vertices(lamp).pop()));
    EXPECT_THAT(modes(state), ElementsAre(1, 2, 0, 1, 1, 2, 1, 2));
    // Of these, only the value from offset 64 is multiplied by the unit multiplier, giving 2 * 64
    // = 128.
    EXPECT_THAT(values(state),
                ElementsAre(56, 2 * 64, 60, 68, 72, 76, 80, 84, 24, 92, 132, 32, 36));
    EXPECT_EQ(kxGetLPStateShape(state), (kxLPointShape{100, 104, 108, 112, 116}));
    // Colour index 1 is pure red, while the alpha comes from the float at offset 28.
    EXPECT_THAT(kxGetLPStateBackColor(state), IsColor(1, 0, 0, 28));
}

TEST(LightPoints, AFaceDrawnAsLightsHasDefaultValues) {
    const kxLPointState* state = lightStateOf(
        load(FltFile().unitMultiplier(4).face(lamp, {.drawType = 10, .lightMode = 2})));
    EXPECT_THAT(modes(state), ElementsAre(1, 1, 1, 1, 1, 1, 0, 0));
    EXPECT_THAT(values(state), ElementsAre(1, 3, 4, 1, 1, 0.1f, 0.5f, 0.25f, 1, 0.1f, 0, 0, 0));
    EXPECT_EQ(kxGetLPStateShape(state), (kxLPointShape{180, 180, 0, 1, 0}));
}

TEST(LightPoints, AreDirectionalOnlyIfEveryLightHasADirection) {
    const std::vector<FltVertex> partly{lamp[0], {}};
    const auto direction = [](const FltFile& file) {
        const Scene scene = load(file);
        const bool isDirectional = kxGetLPStateMode(lightStateOf(scene), KxLPointDirectional);
        // In partly, the last vertex is the one without a normal, so its result shows whether a
        // direction was filled in. A zero vector means that the state is not directional.
        return isDirectional ? scene.vertices().back().normal : kxVec3{};
    };
    EXPECT_EQ(direction(FltFile().lightPoint(lamp, {.directionality = 1})), (kxVec3{0, 1, 0}));
    EXPECT_EQ(direction(FltFile().lightPoint(partly, {.directionality = 1})), kxVec3{});
    // Here the face has a vector of its own, which the vertex without a normal receives, so the
    // lights stay directional.
    EXPECT_EQ(
        direction(
            FltFile().faceRecord({.drawType = 9}).vector({1, 0, 0}).push().vertices(partly).pop()),
        (kxVec3{1, 0, 0}));

    const Notices notices;
    EXPECT_EQ(direction(FltFile().lightPoint(lamp, {.directionality = -3})), kxVec3{});
    EXPECT_THAT(notices.texts(), ElementsAre("  GetLiteDir(lights) unknown dirType -3"));
}

TEST(LightPoints, ShareStatesAsFarAsTheirSizeModeAndTheSettingsAllow) {
    // Fading and fog codes of 1 are overruled where a light shines all round.
    const struct {
        int share;
        std::uint32_t flags;
        int lightStates, gstates;
        int fadingAndFogCode = 0;
    } cases[] = {{1, lightFlag::sized, 2, 2},
                 {1, 0, 4, 2},
                 {0, lightFlag::sized, 4, 4},
                 {1, lightFlag::sized, 2, 2, 1}};
    for (const auto& c : cases) {
        const ScopedMode sharing(flt::mode::shareLpState, c.share);
        const FreshPalette palette;
        FltFile file;
        // Two sizes, each used twice, so full sharing leaves two light states. Without the sized
        // flag there are four, yet lights of equal size still get the same graphics state, so only
        // two of those are made.
        for (const float size : {1.0f, 2.0f, 1.0f, 2.0f}) {
            file.lightPointRecord({.flags = c.flags, .size = size});
            file.put<std::int32_t>(40, c.fadingAndFogCode)
                .put<std::int32_t>(44, c.fadingAndFogCode);
            file.push().vertices(lamp).pop();
        }
        EXPECT_EQ(load(file).vertices().size(), 4u);
        EXPECT_EQ(kxGetNum(palette->lpStates), c.lightStates);
        EXPECT_EQ(kxGetNum(palette.gstates()), c.gstates);
    }
}

TEST(LightPoints, CarryTheirAnimationOnRequest) {
    FltFile file;
    const auto addBeacon = [&](std::uint32_t kind, float delay) {
        file.object().push();
        file.lightPointRecord({.flags = lightFlag::sized | kind, .featureId = 7, .surfaceCode = 8});
        file.put<std::array<float, 3>>(120, {4, delay, 0.5f})
            .put<std::array<float, 3>>(144, {1, 0, 0});
        file.push().vertices(lamp).pop().pop();
    };
    addBeacon(lightFlag::rotating, 1);
    addBeacon(lightFlag::rotating, 1);
    addBeacon(lightFlag::rotating, 2);
    addBeacon(lightFlag::rotating | lightFlag::flashing, 1);
    // The record is 152 bytes long, but an axis of three floats at 144 needs 156. The lone 1
    // written there is therefore ignored, and the axis checked below is the default (0, 0, 1).
    file.bead(111, 152, "short").put<std::uint32_t>(140, lightFlag::flashing).put<float>(144, 1);
    file.push().vertices(lamp).pop();
    EXPECT_EQ(animationOf(statesOf(load(file)).at(0)), nullptr);

    const ScopedMode animate(flt::mode::lpStateAnim, 1), features(flt::mode::sortFeature, 2);
    // Without a new palette, this load could find the states that the load above made without
    // animations.
    const FreshPalette palette;
    const Scene scene = load(file);
    const auto states = statesOf(scene);
    EXPECT_EQ(states.at(0), states.at(1));
    EXPECT_EQ(fltGetLPAnimDelay(animationOf(states.at(2))), 2);
    EXPECT_EQ(fltGetLPAnimMode(animationOf(states.at(3))), 1);
    float axis[3];
    fltGetLPAnimAxis(animationOf(states.at(4)), axis);
    EXPECT_THAT(axis, ElementsAre(0, 0, 1));

    const Notices notices(KxNotifyDebug);
    wvDumpGeode(scene.all<kxGeode>().at(0));
    for (const char* line :
         {"      type: fltFeature( FID = 7, SMC = 8 )",
          "      type: fltLPointAnim( FID = 7, SMC = 8 )",
          "      type: fltLPointAnim( PERIOD = 4.000000, ON = 0.500000, DELAY = 1.000000 )",
          "      type: fltLPointAnim( MODE = 2, AXIS = [ 1.000000, 0.000000, 0.000000 ] )"}) {
        EXPECT_THAT(notices.texts(), testing::Contains(line));
    }
    testing::internal::CaptureStderr();
    animationOf(states[0])->print(0, 0, "> ", nullptr);
    // Address and size may differ between runs, so the pattern leaves them open.
    EXPECT_THAT(
        testing::internal::GetCapturedStderr(),
        testing::MatchesRegex("> fltLPointAnim: 0x.* of [0-9]+ bytes, FID.7., SMC.8.\n"
                              "> fltLPointAnim: 0x.*, PERIOD.4.0+., TIMEON.0.50+., DELAY.1.0+.\n"));
}

}  // namespace
