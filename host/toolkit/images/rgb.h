// The image format of .rgb, .rgba, .bw, .int and .inta files.
#pragma once

#include <string_view>

#include "kx/texture.h"

namespace kx {

struct Image {
    Owned<std::uint8_t[]> texels;
    ImageShape shape;
};

/// Without texels if the bytes are not such an image, or are damaged or cut off. Samples of 16 bits
/// keep their high byte.
Image decodeRgb(std::string_view file, void* arena);

}  // namespace kx
