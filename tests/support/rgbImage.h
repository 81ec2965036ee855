#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

/// Writes an image of the .rgb family.
struct RgbImage {
    int width = 0;
    int height = 0;
    int planes = 0;
    std::vector<std::uint8_t> texels;  ///< interleaved, from the bottom row up, without padding

    /// Every texel the same; its size is the number of planes.
    static RgbImage filled(int width, int height, const std::vector<std::uint8_t>& texel);

    std::string verbatim() const;
    std::string runLength() const;
};

}  // namespace support
