#pragma once

#include "kx/material.h"
#include "kx/node.h"

/// A leaf that lights the scene. At first it is on, white, and infinitely far along z.
class KX_CLASS kxLightSource : public kxNode {
public:
    static kxType* getClassType();

    kxLightSource();

    kxNode* copyNode() const override { return new kxLightSource(*this); }

    bool isOn = true;
    kx::Table<kxVec3> colors;     ///< by KxColor
    kxVec4 position{0, 0, 1, 0};  ///< a direction when w is 0
    kxVec3 spotDirection{0, 0, -1};
    float spotExponent = 0;
    float spotCutoff = 180;  ///< degrees
};

inline kxLightSource* kxNewLSource() {
    return new kxLightSource;
}
inline void kxLSourceOff(kxLightSource* light) {
    light->isOn = false;
}
inline void kxLSourceColor(kxLightSource* light, int which, const kxVec3& rgb) {
    light->colors[which] = rgb;
}
inline void kxLSourcePos(kxLightSource* light, const kxVec4& position) {
    light->position = position;
}
inline void kxSpotLSourceDir(kxLightSource* light, const kxVec3& direction) {
    light->spotDirection = direction;
}
inline void kxSpotLSourceCone(kxLightSource* light, float exponent, float cutoff) {
    light->spotExponent = exponent;
    light->spotCutoff = cutoff;
}
