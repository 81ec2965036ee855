// A graphics state: how a geoset is drawn.
#pragma once

#include "kx/object.h"

/// Each selector of a mode, value or attribute is also its bit in the inherit mask.
enum KxStateSelector : int {
    KxStateLighting = 1,
    KxStateTexturing = 4,
    KxStateTransparency = 16,
    KxStateAlphaTest = 32,
    KxStateSmoothing = 64,
    KxStateFaceCulling = 512,
    KxStateLightPoints = 0x400000,
    KxStateTexGenEnable = 0x1000000,

    KxStateValAlphaRef = 0x40000,

    KxStateAttrMaterial = 2,
    KxStateAttrTexture = 8,
    KxStateAttrTexEnv = 128,
    KxStateAttrLightPointState = 0x800000,
    KxStateAttrTexGen = 0x2000000,
};

/// Every bit of the inherit mask.
inline constexpr unsigned KxStateAll = 0x3ffffff;

/// Values of the modes; 0 is always off.
enum KxStateModeValue : int {
    KxOff = 0,
    KxOn = 1,
    KxCullBackFaces = 0x405,
    KxAlphaGreater = 516,
    KxTransparencyBlended = 2,
    KxTransparencyLightPoints = 260,
};

namespace kx {

struct KX_CLASS GeoStateSettings {
    unsigned inherit = KxStateAll;
    Table<int> modes;
    Table<float> values;
    Table<Ref<kxObject>> attributes;

    /// Attributes are compared by their settings in turn.
    bool operator==(const GeoStateSettings& other) const;
};

}  // namespace kx

/// A new state inherits everything. Setting a mode, value or attribute clears its inherit bit; one
/// that is not set reads as 0 or null. The state holds a reference to each attribute, and releases
/// one that is replaced without freeing it.
class KX_CLASS kxGeoState : public kx::ValueObject<kx::GeoStateSettings> {
public:
    static kxType* getClassType();

    kxGeoState() : ValueObject(getClassType()) {}

    /// Everything off, and nothing inherited.
    void makeBasic();

    void setMode(int mode, int value);
    int getMode(int mode) const { return settings.modes.get(mode); }
    void setVal(int which, float value);
    float getVal(int which) const { return settings.values.get(which); }
    void setAttr(int which, kxObject* attribute);
    kxObject* getAttr(int which) const;
};

inline kxGeoState* kxNewGState(void* arena) {
    return new (arena) kxGeoState;
}
inline void kxMakeBasicGState(kxGeoState* state) {
    state->makeBasic();
}
inline void kxGStateInherit(kxGeoState* state, unsigned mask) {
    state->settings.inherit = mask;
}
inline unsigned kxGetGStateInherit(const kxGeoState* state) {
    return state->settings.inherit;
}
inline void kxGStateMode(kxGeoState* state, int mode, int value) {
    state->setMode(mode, value);
}
inline int kxGetGStateMode(const kxGeoState* state, int mode) {
    return state->getMode(mode);
}
inline void kxGStateVal(kxGeoState* state, int which, float value) {
    state->setVal(which, value);
}
inline void kxGStateAttr(kxGeoState* state, int which, kxObject* attribute) {
    state->setAttr(which, attribute);
}
inline kxObject* kxGetGStateAttr(const kxGeoState* state, int which) {
    return state->getAttr(which);
}
