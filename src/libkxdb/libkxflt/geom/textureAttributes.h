// The attribute file beside a texture, which says how the texture is to be filtered and applied.
#pragma once

#include "kx/texture.h"

namespace flt {

/// The `textureAttributesSize` bytes of the attribute file of the texture at `path`, filled up with
/// zeros and valid until the next call. Null if there is none.
const char* GetTextureAttr(const char* path);

/// Sets the filters, splines, formats, repetition and detail level.
void applyAttributes(kxTexture* texture, const char* attributes);

/// A `KxTexEnvMode`. Takes null.
int environmentMode(const char* attributes);

/// Whether a magnification filter of the texture needs a detail texture.
bool HasDetailMagFilter(const kxTexture* texture);

}  // namespace flt
