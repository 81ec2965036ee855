// The vertices of one future geoset.
#pragma once

#include <span>

#include "builder/buffer.h"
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
    void fillNormals(const kxVec3& normal);

    /// Leaves the batch empty, to be used again for any kind.
    kxGeoSet* takeGeoSet();

private:
    int numPrims() const;

    Buffer<kxVec3> coords_;
    Buffer<kxVec3> normals_;
    Buffer<kxVec4> colors_;
    Buffer<kxVec2> texCoords_;
    Buffer<int> stripLengths_;
};

}  // namespace kx
