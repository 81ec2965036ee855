// The vertices of one future geoset.
#pragma once

#include <span>
#include <vector>

#include "kx/builder.h"

namespace kx {

/// What all primitives of a geoset have in common.
struct BatchKind {
    int primType;  ///< KxPrimPoints, KxPrimLineStrips or KxPrimTriangles
    bool hasNormals, hasColors, hasTexCoords;

    bool operator==(const BatchKind&) const = default;
};

class Batch {
public:
    BatchKind kind{};

    /// Appends these vertices of the record, with the attributes that it binds.
    void add(const kxdBldrGeom& geom, std::span<const int> vertices);

    /// Gives one normal to the vertices that have none yet.
    void fillNormals(const kxVec3& normal) { normals_.resize(coords_.size(), normal); }

    /// Leaves the batch empty, to be used again for any kind.
    kxGeoSet* takeGeoSet();

private:
    int numPrims() const;

    std::vector<kxVec3> coords_;
    std::vector<kxVec3> normals_;
    std::vector<kxVec4> colors_;
    std::vector<kxVec2> texCoords_;
    std::vector<int> stripLengths_;
};

}  // namespace kx
