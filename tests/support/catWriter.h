// Writes a terrain as CAT records: a whole .flt file, or the pieces to put into a larger one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/terrain.h"

namespace support {

/// The fields of the CAT record.
struct CatAttributes {
    std::string id = "terrain";
    std::uint8_t drawType = 1;  ///< 0 is not drawn, 2 is wireframe
    std::int16_t detailTexture = -1;
    std::int16_t texture = -1;
    std::int16_t material = -1;
    std::int16_t surfaceMaterial = 0;
    std::int16_t textureMapping = -1;
    std::int32_t color1 = -1;
    std::int32_t color2 = -1;
    bool shortLayout = false;  ///< the record of 68 bytes that format revision 1540 may have
};

struct CatOptions {
    bool withData = true;  ///< whether CAT data names the children of each face
    CatAttributes attributes{};
    std::vector<std::string> externals{};  ///< files to refer to, ahead of the levels
    std::string ancillary{};               ///< records to put right behind the CAT record
    std::string namePrefix = "f";          ///< a face name of over 7 characters takes a long ID
    int firstVertexOffset = 8;             ///< where `catVertices` stand in the file's palette
    int revision = 1570;                   ///< for `catFile`
};

/// A header, the palette, and the section between a push and a pop.
std::string catFile(const Terrain& terrain, const CatOptions& options = {});

/// The vertex records alone, to append to a palette, and with a palette header in front of them.
std::string catVertices(const Terrain& terrain);
std::string catPalette(const Terrain& terrain);

/// From the CAT record to its closing pop.
std::string catSection(const Terrain& terrain, const CatOptions& options = {});

}  // namespace support
