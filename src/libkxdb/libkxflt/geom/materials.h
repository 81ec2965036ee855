// The shared materials: a visible one and an infrared one for each face.
#pragma once

#include "kx/builder.h"
#include "kx/material.h"
#include "libkxflt/geom/polyState.h"
#include "libkxflt/geom/sharedList.h"

namespace flt {

/// Visible materials are shared when they look nearly the same.
struct MaterialValues {
    kxVec3 ambient{0.3f, 0.3f, 0.3f};
    kxVec3 diffuse{0.7f, 0.7f, 0.7f};
    kxVec3 specular{0.2f, 0.2f, 0.2f};
    kxVec3 emission{};
    float shininess = 0;
    float alpha = 1;
    int colorMode = KxMtlColorModeOff;

    /// Whether the vertex colours take the place of the ambient and diffuse colours and the alpha.
    bool followsVertices() const { return colorMode == KxMtlColorModeAmbientAndDiffuse; }

    static MaterialValues of(const kxMaterial* material);
    static std::optional<MaterialValues> of(const SharedObj& shared);
    bool fits(const MaterialValues& wanted) const;
    void sign(Signature& signature) const;
};

/// Also folds the material into the gathered colours and the face's alpha.
void BindPolyMaterial(PolyState& poly, kxdBldrGeom& geom);
void BindPolyIRMaterial(PolyState& poly);

}  // namespace flt
