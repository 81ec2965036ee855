// How points are drawn as lights. A mode or value that is not set reads as 0.
#pragma once

#include "kx/object.h"
#include "kx/vector.h"

enum KxLPointMode : int {
    KxLPointSizing = 10,
    KxLPointFading = 20,
    KxLPointFogPunch = 30,
    KxLPointTrueRange = 40,
    KxLPointDirectional = 50,
    KxLPointSides = 60,  ///< a KxLPointSidesKind
    KxLPointCalligraphic = 70,
    KxLPointQuality = 80,
};

// One-sided is 0, so a state whose KxLPointSides was never set reads as one-sided.
enum KxLPointSidesKind : int {
    KxLPointOneSided = 0,
    KxLPointTwoSided = 1,
    KxLPointTwoColored = 2,  ///< with the back colour behind
};

// Keys of the `values` table, which is separate from that of the modes. A KxLPointMode passed to
// `kxGetLPStateVal` by mistake compiles, since both are plain ints, and reads 0 unless something
// was stored under that number.
enum KxLPointValue : int {
    KxLPointMinPixelSize = 100,
    KxLPointActualSize = 101,
    KxLPointMaxPixelSize = 102,
    KxLPointFadePixelSize = 200,
    KxLPointFadeExponent = 201,
    KxLPointFadeScale = 202,
    KxLPointFadeClamp = 203,
    KxLPointFogScale = 300,
    KxLPointIntensity = 400,
    KxLPointSizeThreshold = 500,
    KxLPointSignificance = 600,
    KxLPointMinDefocus = 700,
    KxLPointMaxDefocus = 701,
};

/// The lobe of a directional light point. Angles are degrees.
struct kxLPointShape {
    float horizontal = 180;
    float vertical = 180;
    float roll = 0;
    float falloff = 1;
    float ambient = 0;

    // Exact float comparison: shapes that differ by a rounding error are unequal, and one that
    // holds a NaN is not even equal to itself.
    bool operator==(const kxLPointShape&) const = default;
};

namespace kx {

struct LPointSettings {
    Table<int> modes;
    Table<float> values;
    kxLPointShape shape;
    kxVec4 backColor{};

    // Every member counts, whether or not a mode makes use of it: two states that differ only in
    // `backColor` are unequal even when neither is KxLPointTwoColored.
    bool operator==(const LPointSettings&) const = default;
};

}  // namespace kx

class KX_CLASS kxLPointState : public kx::ValueObject<kx::LPointSettings> {
public:
    static kxType* getClassType();

    kxLPointState() : ValueObject(getClassType()) {}
};

// The class's `operator new` is noexcept and gives null when the arena has no room; the
// constructor is then skipped and the caller gets null.
inline kxLPointState* kxNewLPState(void* arena) {
    return new (arena) kxLPointState;
}
inline void kxLPStateMode(kxLPointState* state, int mode, int value) {
    state->settings.modes.setOrErase(mode, value);
}
inline int kxGetLPStateMode(const kxLPointState* state, int mode) {
    return state->settings.modes.get(mode);
}
inline void kxLPStateVal(kxLPointState* state, int which, float value) {
    state->settings.values.setOrErase(which, value);
}
inline float kxGetLPStateVal(const kxLPointState* state, int which) {
    return state->settings.values.get(which);
}
// Replaces all five numbers at once. To change only the falloff, read the shape, edit that copy
// and set it again.
inline void kxLPStateShape(kxLPointState* state, const kxLPointShape& shape) {
    state->settings.shape = shape;
}
inline kxLPointShape kxGetLPStateShape(const kxLPointState* state) {
    return state->settings.shape;
}
inline void kxLPStateBackColor(kxLPointState* state, const kxVec4& rgba) {
    state->settings.backColor = rgba;
}
inline kxVec4 kxGetLPStateBackColor(const kxLPointState* state) {
    return state->settings.backColor;
}
