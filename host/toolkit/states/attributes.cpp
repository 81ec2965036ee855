// The attributes of a state, apart from its texture.

#include <cassert>

#include "kx/lightPointState.h"
#include "kx/material.h"
#include "kx/texEnv.h"
#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxLPointState, kxObject)
KX_DEFINE_CLASS_TYPE(kxMaterial, kxObject)
KX_DEFINE_CLASS_TYPE(kxTexEnv, kxObject)
KX_DEFINE_CLASS_TYPE(kxTexGen, kxObject)

namespace {

// Returns a pointer to a member rather than a color, so that setColor and getColor share one
// mapping and cannot drift apart.
kxVec3 kx::MaterialSettings::*colorMember(int which) {
    switch (which) {
        case KxColorAmbient: return &kx::MaterialSettings::ambient;
        case KxColorDiffuse: return &kx::MaterialSettings::diffuse;
        case KxColorSpecular: return &kx::MaterialSettings::specular;
        // The assert is gone when NDEBUG is defined, and any unknown `which` then reads or writes
        // the emission color.
        default: assert(which == KxColorEmission); return &kx::MaterialSettings::emission;
    }
}

}  // namespace

void kxMaterial::setColor(int which, const kxVec3& rgb) {
    settings.*colorMember(which) = rgb;
}

kxVec3 kxMaterial::getColor(int which) const {
    return settings.*colorMember(which);
}
