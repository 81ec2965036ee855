/*
 * Reduces a light point to a set of plain values, and finds or makes the shared light point state
 * that carries them. The values can be read from a face or back from an existing state, so `fits`
 * and `sign` treat both alike. This works only while reading back undoes what `NewLPState` and its
 * helpers write. Values that do not apply, such as the shape of an omnidirectional light, stay
 * zero on both sides and so keep no two states apart. `BindPolyLPState` ties the steps together
 * and leaves the index in the face, where the graphics state code picks it up.
 */
#include "libkxflt/geom/lpStates.h"

#include "libkxflt/common/settings.h"
#include "libkxflt/geom/currentPalette.h"
#include "libkxflt/geom/ltPointAnim.h"
#include "libkxflt/geom/sharedFeatures.h"
#include "libkxflt/palettes/cTable.h"

namespace flt {
namespace {

/// The selectors of `LPStateValues::general` and `calligraphic`.
constexpr std::array generalSelectors{
    KxLPointActualSize,   KxLPointMaxPixelSize, KxLPointMinPixelSize, KxLPointFadePixelSize,
    KxLPointFadeExponent, KxLPointFadeScale,    KxLPointFadeClamp,    KxLPointFogScale,
    KxLPointIntensity,    KxLPointSizeThreshold};
// The order must match that of the `calligraphic` values in `LPStateValues::of`, since selectors
// and values are paired by position.
constexpr std::array calligraphicSelectors{KxLPointMaxDefocus, KxLPointMinDefocus,
                                           KxLPointSignificance};

// The shared `N` makes the compiler refuse a selector list and a value array of different lengths.
template <std::size_t N>
void setValues(kxLPointState* state, const std::array<KxLPointValue, N>& selectors,
               const std::array<float, N>& values) {
    for (std::size_t i = 0; i < N; ++i) kxLPStateVal(state, selectors[i], values[i]);
}

template <std::size_t N>
std::array<float, N> getValues(const kxLPointState* state,
                               const std::array<KxLPointValue, N>& selectors) {
    std::array<float, N> values;
    for (std::size_t i = 0; i < N; ++i) values[i] = kxGetLPStateVal(state, selectors[i]);
    return values;
}

/// The toolkit's mode for a record's fading or fog code. An unknown code counts as the first.
int modeOfCode(int code) {
    // Code 1 gives 0 and code 4 gives 2; codes -1 and 6 lie outside the table and give 1, the
    // entry of code 0.
    constexpr std::array modes{1, 0, 1, 1, 2, 0};
    return modes[code >= 0 && code < std::ssize(modes) ? code : 0];
}

// Must run after the fading and fog modes are set, because an omnidirectional light overrides
// both. It returns with `directional` and the shape at zero.
void takeDirection(LPStateValues& values, const PolyState& poly) {
    if (poly.drawType == drawType::omnidirectionalLight) {
        // An omnidirectional light always fades and punches through fog.
        values.modes.fading = 1;
        values.modes.fogPunch = 1;
        return;
    }
    values.modes.directional = 1;
    values.shape = poly.light.shape;
    if (poly.drawType == drawType::unidirectionalLight) {
        values.modes.sides = KxLPointOneSided;
    } else if (poly.has(polyFlag::color2)) {
        // Only here does the second colour count. A one-sided light leaves `backColor` at zero
        // even if the face has one, so the unused colour does not prevent sharing.
        values.modes.sides = KxLPointTwoColored;
        values.backColor =
            colorOf(poly.has(polyFlag::packed), poly.color2, poly.light.backIntensity);
    } else {
        values.modes.sides = KxLPointTwoSided;
    }
}

// Reads the shape and back colour under the same conditions as `fillDirection` writes them;
// otherwise defaults of the toolkit could make equal lights look different.
void takeDirection(LPStateValues& values, const kxLPointState* state) {
    if (!kxGetLPStateMode(state, KxLPointDirectional)) return;
    values.modes.directional = 1;
    values.modes.sides = kxGetLPStateMode(state, KxLPointSides);
    const kxLPointShape lobe = kxGetLPStateShape(state);
    values.shape = {lobe.horizontal, lobe.vertical, lobe.roll, lobe.falloff, lobe.ambient};
    if (values.modes.sides == KxLPointTwoColored) values.backColor = kxGetLPStateBackColor(state);
}

void takeAnimation(LPStateValues& values, const PolyState& poly) {
    if (!poly.has(polyFlag::animated)) return;
    const LightPointValues& light = poly.light;
    values.modes.animated = 1;
    values.modes.animationMode = light.animationMode;
    values.timing = {light.period, light.timeOn, light.phaseDelay};
    values.axis = light.axis;
    // The feature and surface codes enter the values only if light points are sorted by feature.
    // Otherwise they stay 0, and animated lights of different features can share a state.
    if (!sortsByFeature(true)) return;
    values.modes.animationFid = poly.featureId;
    values.modes.animationSmc = poly.surfaceMaterialCode;
}

void takeAnimation(LPStateValues& values, const kxLPointState* state) {
    const void* data = kxGetUserDataSlot(state, settings.UserDataSlot);
    // Any user data marks the state as animated, even if it is not an animation of the loader.
    // Such a state then does not fit a light without animation, and its timing stays zero.
    values.modes.animated = data != nullptr;
    if (!kxIsOfType(data, fltGetLPAnimClassType())) return;
    const auto* animation = static_cast<const fltLPointAnim*>(data);
    values.modes.animationMode = fltGetLPAnimMode(animation);
    values.timing = {fltGetLPAnimPeriod(animation), fltGetLPAnimTimeOn(animation),
                     fltGetLPAnimDelay(animation)};
    fltGetLPAnimAxis(animation, values.axis.data());
    if (!sortsByFeature(true)) return;
    values.modes.animationFid = fltGetFtrFID(animation);
    values.modes.animationSmc = fltGetFtrSMC(animation);
}

void fillDirection(kxLPointState* state, const LPStateValues& values) {
    kxLPStateMode(state, KxLPointDirectional, values.modes.directional);
    if (!values.modes.directional) return;
    kxLPStateMode(state, KxLPointSides, values.modes.sides);
    if (values.modes.sides == KxLPointTwoColored) kxLPStateBackColor(state, values.backColor);
    const auto [horizontal, vertical, roll, falloff, ambient] = values.shape;
    kxLPStateShape(state, {horizontal, vertical, roll, falloff, ambient});
}

// The animation lives in the user data slot of the light point state, which is where
// `takeAnimation` looks for it.
void fillAnimation(kxLPointState* state, const LPStateValues& values) {
    const auto [period, timeOn, delay] = values.timing;
    fltLPointAnim* animation =
        fltNewLPointAnim(values.modes.animationMode, period, timeOn, delay, values.axis.data());
    fltFtrFID(animation, values.modes.animationFid);
    fltFtrSMC(animation, values.modes.animationSmc);
    kxUserDataSlot(state, settings.UserDataSlot, animation);
}

kxLPointState* NewLPState(const LPStateValues& values, void* arena) {
    kxLPointState* state = kxNewLPState(arena);
    kxRef(state);
    kxLPStateMode(state, KxLPointSizing, values.modes.sizing);
    kxLPStateMode(state, KxLPointFading, values.modes.fading);
    kxLPStateMode(state, KxLPointFogPunch, values.modes.fogPunch);
    kxLPStateMode(state, KxLPointTrueRange, values.modes.trueRange);
    setValues(state, generalSelectors, values.general);
    kxLPStateMode(state, KxLPointCalligraphic, values.modes.calligraphic);
    // Quality and defocus are written only for calligraphic lights, and read back only for these.
    if (values.modes.calligraphic) {
        kxLPStateMode(state, KxLPointQuality, values.modes.quality);
        setValues(state, calligraphicSelectors, values.calligraphic);
    }
    fillDirection(state, values);
    if (values.modes.animated) fillAnimation(state, values);
    return state;
}

/// Only states that size their points are shared.
SharedObj* FindSharedLPS(SharedList<LPStateValues>& list, const LPStateValues& values) {
    // With sharing off, or for a light that does not size its points, nothing is looked up, so
    // `GetSharedLPS` appends a new state for each such face, even for equal values.
    return settings.doShareLPState && values.modes.sizing ? list.find(values) : nullptr;
}

SharedObj* GetSharedLPS(SharedList<LPStateValues>& list, const LPStateValues& values,
                        const FltAttrKey& key) {
    SharedObj* found = FindSharedLPS(list, values);
    return found ? found : list.append(NewLPState(values, Arena), key);
}

int GetSharedLPSIndex(SharedList<LPStateValues>& list, const LPStateValues& values,
                      const FltAttrKey& key) {
    return list.indexOf(GetSharedLPS(list, values, key));
}

}  // namespace

LPStateValues LPStateValues::of(const PolyState& poly) {
    // Starting from zeros matters: whatever the branches below skip is still compared and signed.
    const LightPointValues& light = poly.light;
    LPStateValues values{};
    values.modes.sizing = poly.has(polyFlag::sizeMode);
    values.modes.fading = modeOfCode(light.fadingMode);
    values.modes.fogPunch = modeOfCode(light.fogPunchMode);
    values.modes.trueRange = light.rangeMode != 0;
    // Listed in the order of `generalSelectors`; the face's alpha becomes the intensity of the
    // light.
    values.general = {light.actualSize, light.maxPixelSize,     light.minPixelSize, light.fading[0],
                      light.fading[1],  light.fading[2],        light.fading[3],    light.fogScalar,
                      poly.alpha,       light.sizeDiffThreshold};
    if (poly.has(polyFlag::calligraphic)) {
        values.modes.calligraphic = 1;
        // Qualities 1 and 2 are kept and all others become 0, so codes 3 and 7 give equal values.
        values.modes.quality = light.quality == 1 || light.quality == 2 ? light.quality : 0;
        values.calligraphic = {light.maxDefocus, light.minDefocus, light.significance};
    }
    // Comes after the modes above: with a fog code of 1 the mode is 0 at first, and an
    // omnidirectional light then raises it to 1.
    takeDirection(values, poly);
    takeAnimation(values, poly);
    return values;
}

LPStateValues LPStateValues::of(const kxLPointState* state) {
    LPStateValues values{};
    // Reduced to 0 or 1, the form in which the face's flag is stored, because modes are compared
    // exactly.
    values.modes.sizing = kxGetLPStateMode(state, KxLPointSizing) != 0;
    values.modes.fading = kxGetLPStateMode(state, KxLPointFading);
    values.modes.fogPunch = kxGetLPStateMode(state, KxLPointFogPunch);
    values.modes.trueRange = kxGetLPStateMode(state, KxLPointTrueRange);
    values.general = getValues(state, generalSelectors);
    if (kxGetLPStateMode(state, KxLPointCalligraphic) == 1) {
        values.modes.calligraphic = 1;
        values.modes.quality = kxGetLPStateMode(state, KxLPointQuality);
        values.calligraphic = getValues(state, calligraphicSelectors);
    }
    takeDirection(values, state);
    takeAnimation(values, state);
    return values;
}

std::optional<LPStateValues> LPStateValues::of(const SharedObj& shared) {
    // The kind has to be checked before the cast, which would take any object for a light point
    // state. Entries of another kind yield no values.
    if (shared.key.kind != attr::lpState) return std::nullopt;
    return of(static_cast<const kxLPointState*>(shared.object));
}

// Modes must be equal, while numbers may differ within a tolerance, which is wider or narrower for
// colours than for the rest only as `colorTolerance` says.
bool LPStateValues::fits(const LPStateValues& wanted) const {
    return modes == wanted.modes && areNear(general, wanted.general, roundingTolerance) &&
           areNear(calligraphic, wanted.calligraphic, roundingTolerance) &&
           areNear(shape, wanted.shape, roundingTolerance) &&
           areNear(backColor, wanted.backColor, colorTolerance) &&
           areNear(timing, wanted.timing, roundingTolerance) &&
           areNear(axis, wanted.axis, roundingTolerance);
}

// Covers the same members as `fits` with the same tolerances. A stricter signature would hide
// states that `fits` accepts.
void LPStateValues::sign(Signature& signature) const {
    signature.add(hashBytes(modes));
    signNumbers(signature, general, roundingTolerance);
    signNumbers(signature, calligraphic, roundingTolerance);
    signNumbers(signature, shape, roundingTolerance);
    signNumbers(signature, backColor, colorTolerance);
    signNumbers(signature, timing, roundingTolerance);
    signNumbers(signature, axis, roundingTolerance);
}

// Needs the draw type, flags, alpha and light values of the face to be complete. It must run
// before the face's graphics state is searched for, as that reads `shared.lpState`.
void BindPolyLPState(PolyState& poly) {
    poly.shared.lpState = GetSharedLPSIndex(current.SharedLptList, LPStateValues::of(poly),
                                            {attr::lpState, poly.featureId});
}

}  // namespace flt
