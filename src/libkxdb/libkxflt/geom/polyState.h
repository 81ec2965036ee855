// The attributes of one face or light point, and the shared objects that they resolve to.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/export.h"

struct kxdBldrGeom;

namespace flt {

/// Values of `PolyState::drawType`. Any other is drawn filled and from both sides.
namespace drawType {
constexpr int solidCulled = 0;
constexpr int solidTwoSided = 1;
constexpr int closedWireframe = 2;
constexpr int openWireframe = 3;
constexpr int outlined = 4;
constexpr int omnidirectionalLight = 8;
constexpr int unidirectionalLight = 9;
constexpr int bidirectionalLight = 10;
}  // namespace drawType

/// Bits of `PolyState::flags`.
namespace polyFlag {
constexpr std::uint32_t textureAlpha = 1u << 31;
constexpr std::uint32_t color1 = 1u << 30;
constexpr std::uint32_t color2 = 1u << 29;
constexpr std::uint32_t detail = 1u << 28;
constexpr std::uint32_t lighting = 1u << 27;  ///< normals matter
constexpr std::uint32_t packed = 1u << 26;    ///< the colours are values, not indexes
constexpr std::uint32_t shading = 1u << 25;   ///< the vertices bring their own colours
constexpr std::uint32_t texMap = 1u << 24;
constexpr std::uint32_t aligned = 1u << 23;  ///< to be draped on terrain
constexpr std::uint32_t hidden = 1u << 22;
constexpr std::uint32_t lightPoint = 1u << 21;
constexpr std::uint32_t sizeMode = 1u << 20;
constexpr std::uint32_t calligraphic = 1u << 19;
constexpr std::uint32_t animated = 1u << 18;
}  // namespace polyFlag

/// Positions in the lists of the current shared palette; -1 for none.
struct SharedIndexes {
    int feature = -1;
    int irMaterial = -1;
    int lpState = -1;
    int material = -1;
    int texGen = -1;
    int texEnv = -1;
    int texture = -1;
    int detail = -1;
};

/// The defaults are those of a face that is drawn as light points.
struct LightPointValues {
    int fadingMode = 0;
    int fogPunchMode = 0;
    int rangeMode = 1;
    float actualSize = 0.75f;
    float maxPixelSize = 4;
    float minPixelSize = 1;
    std::array<float, 4> fading{1, 1, 0.1f, 0.5f};  ///< pixel size, exponent, scalar, clamp
    /// Horizontal and vertical lobe, roll, falloff exponent, ambient intensity.
    std::array<float, 5> shape{180, 180, 0, 1, 0};
    float fogScalar = 0.25f;
    float backIntensity = 1;
    float sizeDiffThreshold = 0.1f;
    float maxDefocus = 0;
    float minDefocus = 0;
    int quality = 2;
    float significance = 0;
    int animationMode = 0;
    float phaseDelay = 0;
    float period = 0;
    float timeOn = 0;
    std::array<float, 3> axis{0, 0, 1};
};

}  // namespace flt

struct PolyState {
    PolyState() {}  // with `= default`, g++ clears all of it first, slowly and for every face

    flt::SharedIndexes shared;
    int colorCount = 0;  ///< how many of the vertices gathered so far brought one
    int normalCount = 0;
    int texCoordCount = 0;

    std::array<char, 9> name{};  ///< the ID of the record, and a NUL
    int irMaterialCode = -1;
    float alpha = 1;  ///< of a light point, its intensity
    int billboardTemplate = 0;
    std::uint32_t color1 = 0;
    std::uint32_t color2 = 0;  ///< of a light point, its back colour
    int detailIndex = -1;      ///< this and the other indexes are those of the file's palettes
    int drawType = flt::drawType::solidCulled;
    int featureId = 0;
    int materialIndex = -1;
    int surfaceMaterialCode = 0;
    int textureIndex = -1;
    int texMapIndex = -1;
    std::uint32_t flags = 0;
    flt::LightPointValues light;

    void setName(std::string_view id) { name[id.copy(name.data(), name.size() - 1)] = '\0'; }
    bool has(std::uint32_t flag) const { return (flags & flag) != 0; }
    void set(std::uint32_t flag, bool on) { flags = on ? flags | flag : flags & ~flag; }
};

/// Finds or makes, in the current shared palette, the objects that the face needs, and stores their
/// indexes in `poly->shared`. It reads the colour binding and vertex count of `geom`, sets its
/// texture binding, and folds the material into the gathered colours and into `poly->alpha`.
/// Only for use while a file loads.
KX_API void fltBasicPolyState(PolyState* poly, kxdBldrGeom* geom);
