// What a scene amounts to.
#pragma once

#include <cstdint>

#include "kx/geode.h"

namespace kxload {

struct Primitives {
    Primitives() = default;
    explicit Primitives(const kxGeoSet& geoSet);

    std::uint64_t triangles = 0;
    std::uint64_t lines = 0;
    std::uint64_t points = 0;

    void operator+=(const Primitives& other);
    void add(const kxGeode& geode);
};

/// Over every path from the root and every child, whatever a switch, sequence or level of detail
/// selects.
struct Summary {
    explicit Summary(kxNode& root);

    std::uint64_t nodes = 0;
    Primitives primitives;
    std::uint64_t terrainFaces = 0;
    kxBox bounds;  ///< in world space, of the vertices that are used
};

}  // namespace kxload
