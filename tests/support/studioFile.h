// Writes .3ds files: whole ones from materials and meshes, or chunk by chunk.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace support {

struct StudioMaterial {
    using Rgb = std::array<std::uint8_t, 3>;

    std::string name{};
    Rgb ambient{}, diffuse{}, specular{};
    std::int16_t shininess = 0;  ///< per cent

    /// A map without a name is not written.
    std::string textureMap{}, opacityMap{}, reflectionMap{};
};

struct StudioMesh {
    struct Group {
        std::string material;
        std::vector<std::uint16_t> faces;
    };

    std::string name{};
    std::vector<std::array<float, 3>> vertices{};
    std::vector<std::array<float, 2>> textureVertices{};
    std::vector<std::array<std::uint16_t, 3>> faces{};
    std::vector<Group> groups{};

    /// Put in the mesh after its faces, and in its faces after their groups: a matrix, smoothing
    /// groups or any other chunks.
    std::string meshChunks{}, faceChunks{};
};

class StudioFile {
public:
    StudioFile& material(const StudioMaterial& material);
    StudioFile& mesh(const StudioMesh& mesh);

    /// Puts any bytes among the materials and meshes.
    StudioFile& raw(std::string_view chunks);

    /// Puts a keyframer chunk that holds `chunks` after the scene.
    StudioFile& keyframer(std::string_view chunks);

    std::string str() const;

private:
    std::string scene_;
    std::string keyframer_;
};

/// A head with the right length, then `contents`.
std::string studioChunk(std::uint16_t id, std::string_view contents);

/// A name with the NUL that ends it.
std::string studioName(std::string_view name);

/// The triangle (x, 0, 0), (x + 1, 0, 0), (x, 1, 0), with one material.
StudioMesh studioTriangle(const std::string& name, const std::string& material, float x = 0);

}  // namespace support
