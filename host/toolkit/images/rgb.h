// The image format of .rgb, .rgba, .bw, .int and .inta files.
#pragma once

#include "kx/texture.h"

namespace kx {

struct Image {
    Owned<std::uint8_t[]> texels;
    ImageShape shape;
};

/// Finds the file on the search path. Without texels if it is missing, is not such an image, or is
/// damaged or cut off. Samples of 16 bits keep their high byte.
Image readRgb(const char* name, void* arena);

}  // namespace kx
