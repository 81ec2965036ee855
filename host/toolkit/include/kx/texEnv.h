// How a texture meets a surface: its environment, and the generator of its coordinates.
#pragma once

#include "kx/object.h"
#include "kx/vector.h"

enum KxTexEnvMode : int { KxTexEnvBlend = 3042, KxTexEnvModulate = 8448, KxTexEnvDecal = 8449 };

enum KxTexGenMode : int {
    KxTexGenOff = 0,
    KxTexGenObjectLinear = 0x2401,
    KxTexGenEyeLinear = 0x2402,
    KxTexGenSphereMap = 0x2403,
};

// These values index the arrays in TexGenSettings, so they must stay 0 to 3.
enum KxTexCoord : int { KxTexS = 0, KxTexT = 1, KxTexR = 2, KxTexQ = 3 };

namespace kx {

struct TexEnvSettings {
    int mode = KxTexEnvModulate;
    kxVec4 blendColor{};

    // Every member is compared, so a new setting counts towards equality as soon as it is
    // declared.
    bool operator==(const TexEnvSettings&) const = default;
};

/// Both by KxTexCoord.
struct TexGenSettings {
    // Zero is KxTexGenOff, so no coordinate is generated until a mode is set.
    std::array<int, 4> modes{};
    // Each default plane picks out its own component: for KxTexT, {0, 1, 0, 0} against a point (x,
    // y, z, w) gives y.
    std::array<kxVec4, 4> planes{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

    bool operator==(const TexGenSettings&) const = default;
};

}  // namespace kx

class KX_CLASS kxTexEnv : public kx::ValueObject<kx::TexEnvSettings> {
public:
    static kxType* getClassType();

    kxTexEnv() : ValueObject(getClassType()) {}
};

class KX_CLASS kxTexGen : public kx::ValueObject<kx::TexGenSettings> {
public:
    static kxType* getClassType();

    kxTexGen() : ValueObject(getClassType()) {}
};

// A null arena means the heap. When there is no room, operator new returns null, the constructor
// is skipped and the caller gets null.
inline kxTexEnv* kxNewTEnv(void* arena) {
    return new (arena) kxTexEnv;
}
inline void kxTEnvMode(kxTexEnv* environment, int mode) {
    environment->settings.mode = mode;
}
inline int kxGetTEnvMode(const kxTexEnv* environment) {
    return environment->settings.mode;
}
inline void kxTEnvBlendColor(kxTexEnv* environment, const kxVec4& rgba) {
    environment->settings.blendColor = rgba;
}
inline kxVec4 kxGetTEnvBlendColor(const kxTexEnv* environment) {
    return environment->settings.blendColor;
}

inline kxTexGen* kxNewTGen(void* arena) {
    return new (arena) kxTexGen;
}
inline void kxTGenMode(kxTexGen* generator, int coord, int mode) {
    // `at` throws std::out_of_range for a coordinate outside 0 to 3, and a negative one becomes a
    // huge index and throws too. The mode itself is stored unchecked.
    generator->settings.modes.at(coord) = mode;
}
inline int kxGetTGenMode(const kxTexGen* generator, int coord) {
    return generator->settings.modes.at(coord);
}
inline void kxTGenPlane(kxTexGen* generator, int coord, const kxVec4& plane) {
    generator->settings.planes.at(coord) = plane;
}
inline kxVec4 kxGetTGenPlane(const kxTexGen* generator, int coord) {
    return generator->settings.planes.at(coord);
}
