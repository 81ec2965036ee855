// 3D Studio materials as states of the implicit builder.
#pragma once

#include "kit3ds/kit3ds.h"

namespace studio {

/// The token of the builder's mode that makes a texture a reflection.
int addTexgenState();

/// Sets everything in the current state that any material sets, and saves it under `name`.
void saveMaterialState(const char* name, const kit3ds::Material& material, int texgenToken);

}  // namespace studio
