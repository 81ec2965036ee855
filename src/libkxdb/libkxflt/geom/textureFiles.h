// Makes a texture from its file.
#pragma once

#include "kx/texture.h"

namespace flt {

/// A texture named `path`, with one reference. `attributes` and `detail` may be null. An image that
/// cannot be read gives a texture without one; a clip texture that cannot be read gives null.
kxTexture* NewTexture(const char* path, const char* attributes, kxTexture* detail, void* arena);

}  // namespace flt
