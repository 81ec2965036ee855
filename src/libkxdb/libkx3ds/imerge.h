// Makes one texture image of a material's texture map and opacity map.
#pragma once

#include "base/export.h"

/// Puts the name of the image to use in `out`, which must have room for `first`, and returns 0.
/// Only a ".rgb" or ".rgba" image can be used, as it is and without `second`. Any other gives a
/// warning, an empty name and 1.
KX_API int mergeTextures(const char* first, const char* second, char* out);
