// From the texture indexes of a face to shared textures, environments and generators.
#pragma once

#include "base/export.h"
#include "kx/builder.h"
#include "libkxflt/geom/polyState.h"

/// Collapses each run of slashes to one, in place.
KX_API void fltCleanPathname(char* path);

namespace flt {

/// Also decides the texture binding of `geom`. A face is textured only if all of its vertices have
/// texture coordinates.
void BindPolyTextures(PolyState& poly, kxdBldrGeom& geom);

}  // namespace flt
