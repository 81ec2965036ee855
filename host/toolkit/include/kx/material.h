/*
 * Holds the surface settings of a geoset's material as one plain struct inside a counted object.
 * The inline functions are the C-style face of the class: colours go through `setColor` and
 * `getColor`, which pick one by its KxColor number, while shininess, alpha and colour mode are
 * read and written directly in `settings`. There is one set of settings, with no separate copy for
 * a back side.
 */
#pragma once

#include "kx/object.h"
#include "kx/vector.h"

/// The colours of a material or a light, numbered as OpenGL numbers them.
enum KxColor : int {
    KxColorAmbient = 0x1200,
    KxColorDiffuse = 0x1201,
    KxColorSpecular = 0x1202,
    KxColorEmission = 0x1600,
};

enum KxMtlSide : int { KxMtlFront = 1 };

/// Which of a material's colours the vertex colours replace.
enum KxMtlColorMode : int { KxMtlColorModeOff = 0, KxMtlColorModeAmbientAndDiffuse = 0x1602 };

namespace kx {

// The starting colours and shininess are the same as OpenGL's own material defaults.
struct MaterialSettings {
    kxVec3 ambient{0.2f, 0.2f, 0.2f};
    kxVec3 diffuse{0.8f, 0.8f, 0.8f};
    kxVec3 specular{};
    kxVec3 emission{};
    float shininess = 0;
    // One opacity for the whole material, since the colours have three components and carry none.
    float alpha = 1;
    int colorMode = KxMtlColorModeOff;

    bool operator==(const MaterialSettings&) const = default;
};

}  // namespace kx

class KX_CLASS kxMaterial : public kx::ValueObject<kx::MaterialSettings> {
public:
    static kxType* getClassType();

    kxMaterial() : ValueObject(getClassType()) {}

    /// `which` must be a KxColor.
    void setColor(int which, const kxVec3& rgb);
    kxVec3 getColor(int which) const;
};

inline kxType* kxGetMtlClassType() {
    return kxMaterial::getClassType();
}
// Null when the arena has no room, so check the result before setting anything.
inline kxMaterial* kxNewMtl(void* arena) {
    return new (arena) kxMaterial;
}
inline void kxMtlColor(kxMaterial* material, int which, const kxVec3& rgb) {
    material->setColor(which, rgb);
}
inline kxVec3 kxGetMtlColor(const kxMaterial* material, int which) {
    return material->getColor(which);
}
inline void kxMtlShininess(kxMaterial* material, float shininess) {
    material->settings.shininess = shininess;
}
inline float kxGetMtlShininess(const kxMaterial* material) {
    return material->settings.shininess;
}
// Stored without clamping: 1.5 is kept and reads back as 1.5.
inline void kxMtlAlpha(kxMaterial* material, float alpha) {
    material->settings.alpha = alpha;
}
inline float kxGetMtlAlpha(const kxMaterial* material) {
    return material->settings.alpha;
}
// The side is ignored, and the mode is kept as a plain int without a check against KxMtlColorMode.
inline void kxMtlColorMode(kxMaterial* material, KxMtlSide, int mode) {
    material->settings.colorMode = mode;
}
inline int kxGetMtlColorMode(const kxMaterial* material, KxMtlSide) {
    return material->settings.colorMode;
}
