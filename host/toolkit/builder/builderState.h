// A state of the implicit builder.
#pragma once

#include <map>
#include <optional>

#include "kx/geoState.h"
#include "kx/material.h"
#include "kx/texture.h"

namespace kx {

/// Plain values, so that a saved state keeps no part of a scene alive.
struct BuilderState {
    using AddedModes = std::map<int, int>;  ///< by token; those that are 0 are left out

    unsigned attributesSet = 0;  ///< selectors of the attributes that are not inherited
    std::optional<MaterialSettings> material;
    std::optional<TextureSettings> texture;
    std::map<int, int> modes;
    AddedModes addedModes;
};

/// All but the added modes. It has no references.
kxGeoState* newGeoState(const BuilderState& state);

}  // namespace kx
