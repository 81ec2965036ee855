// Volumes of view.
#pragma once

#include "kx/object.h"
#include "kx/vector.h"

namespace kx {

/// A perspective along +y with z up. The four sides are where it cuts the near plane; at first it
/// spans 45 degrees each way.
struct FrustumSettings {
    float left = -0.41421356f;
    float right = 0.41421356f;
    float bottom = -0.41421356f;
    float top = 0.41421356f;
    float nearDistance = 1;
    float farDistance = 10000;

    bool operator==(const FrustumSettings&) const = default;
};

struct PolytopeSettings {
    Vector<kxVec4> facets;  ///< planes, with the inside where they are positive

    bool operator==(const PolytopeSettings&) const = default;
};

}  // namespace kx

class KX_CLASS kxFrustum : public kx::ValueObject<kx::FrustumSettings> {
public:
    static kxType* getClassType();

    kxFrustum() : ValueObject(getClassType()) {}
};

class KX_CLASS kxPolytope : public kx::ValueObject<kx::PolytopeSettings> {
public:
    static kxType* getClassType();

    kxPolytope() : ValueObject(getClassType()) {}
};
