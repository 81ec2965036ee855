// Gathers the vertices of one face of the current file.
#pragma once

#include "kx/builder.h"
#include "libkxflt/common/record.h"
#include "libkxflt/geom/polyState.h"

namespace flt {

/// Makes room in `geom` for `count` more vertices.
void CheckGeomSize(kxdBldrGeom& geom, int count);

/// Appends to the arrays of `geom`, and counts in `poly` the vertices that bring a colour, a normal
/// or a texture coordinate.
class FaceVertices {
public:
    FaceVertices(PolyState& poly, kxdBldrGeom& geom);

    /// A vertex list, or a morph vertex list, of which it takes the first vertex of each pair.
    void addList(Record list);

    /// The vertex records that old files have behind the face itself.
    void GetVertAbs(Record vertex);
    void GetVertShad(Record vertex);
    void GetVertNorm(Record vertex);

private:
    void GetSharedVerts(std::int32_t offset);
    void GetSharedVertColor(Record vertex);
    void addFaceColor();
    void addColor(const kxVec4& color);
    void addNormal(const kxVec3& normal);
    void addTexCoord(Record vertex, Field<std::array<float, 2>> field);

    /// Completes the vertex.
    template <class Number>
    void addPosition(const std::array<Number, 3>& position);

    PolyState& poly_;
    kxdBldrGeom& geom_;
    Fields palette_;  ///< the vertex palette, with all of its vertices
    double unitMultiplier_;
    kxVec4 faceColor_;  ///< white if the face has none
};

}  // namespace flt
