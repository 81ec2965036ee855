// Completes a face once its vertices are gathered.
#pragma once

#include "kx/builder.h"
#include "libkxflt/geom/polyState.h"

namespace flt {

/// Points every light of a light point along the `vector` record. Without one, and without a normal
/// for every light, the light point becomes omnidirectional.
void PreBindPolyLPointNormals(PolyState& poly, kxdBldrGeom& geom, const char* vector);

/// Decides the bindings and the kind of primitive, and resolves the shared objects.
void BindPolygon(PolyState& poly, kxdBldrGeom& geom);

}  // namespace flt
