// Writes .flt files, a record to a call:
//
//     FltFile().push().group("g").translate({5, 0, 0}).push().unitTriangle().pop().pop().bytes()
//
// The header, the palettes and the vertex palette come first in the file whenever they are added.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/bytes.h"
#include "support/catWriter.h"

namespace support {

using Point = std::array<double, 3>;

/// Row by row, for row vectors.
using FltMatrix = std::array<float, 16>;

enum class FileUnits { Metres = 0, Kilometres = 1, Feet = 4, Inches = 5, NauticalMiles = 8 };

struct FltVertex {
    Point position{};
    std::optional<std::array<float, 3>> normal{};
    std::optional<std::array<float, 2>> uv{};
    std::optional<std::uint32_t> colorIndex{};
    std::optional<std::uint32_t> packedColor{};  ///< 0xAABBGGRR
};

/// The index of an entry of the colour palette, at an intensity from 0 to 127.
constexpr std::uint32_t colorIndex(int entry, int intensity = 127) {
    return static_cast<std::uint32_t>(entry * 128 + intensity);
}

/// By default a solid, unlit face without colour, material or texture.
struct FltFace {
    std::string_view name = "face";
    int drawType = 0;
    int lightMode = 0;
    std::optional<std::uint32_t> colorIndex{};
    int material = -1;
    int texture = -1;
    bool hidden = false;
    std::optional<std::uint32_t> alternateColorIndex{};
    bool packed = false;   ///< the two colours are 0xAABBGGRR, and not indexes
    int transparency = 0;  ///< 0 to 65535
    int billboard = 0;     ///< 2: about an axis, 4: about a point
    int detail = -1;
    int texMap = -1;
    int irMaterial = 0;
    int featureId = 0;
    int surfaceCode = 0;
};

/// The bits of `FltLightPoint::flags`.
namespace lightFlag {
constexpr std::uint32_t noBackColor = 0x40000000;
constexpr std::uint32_t sized = 0x00800000;
constexpr std::uint32_t flashing = 0x00400000;
constexpr std::uint32_t rotating = 0x00200000;
constexpr std::uint32_t aligned = 0x00080000;
}  // namespace lightFlag

struct FltLightPoint {
    std::string_view name = "lights";
    int directionality = 0;  ///< 0: all round, 1: one way, 2: two ways
    std::uint32_t flags = lightFlag::noBackColor | lightFlag::sized;
    float intensity = 1;
    float size = 0.25f;
    std::uint32_t backColorIndex = 0;
    int featureId = 0;
    int surfaceCode = 0;
};

struct FltMaterial {
    std::array<float, 3> ambient{0.5f, 0.5f, 0.5f};
    std::array<float, 3> diffuse{1, 1, 1};
    std::array<float, 3> specular{};
    std::array<float, 3> emissive{};
    float shininess = 0;
    float alpha = 1;
};

/// The attribute file of a texture, in its own codes. `put` any other field on the result.
struct FltTextureAttributes {
    int minFilter = 1;
    int magFilter = 1;
    int repetition = 0;   ///< 1 clamps
    int environment = 0;  ///< 0 modulates, 1 blends, 2 is a decal

    BigEndianBytes bytes() const;
};

/// A degree of freedom's current values, and its local frame.
struct FltDof {
    Point translation{0, 0, 0};
    Point rotation{0, 0, 0};  ///< pitch, roll, yaw
    Point scale{1, 1, 1};
    Point origin{0, 0, 0};
    Point xAxisPoint{1, 0, 0};
    Point xyPlanePoint{0, 1, 0};
};

/// The bits that give a referenced file its own palettes.
namespace ownPalette {
constexpr std::uint32_t none = 0;
constexpr std::uint32_t color = 0x80000000;
constexpr std::uint32_t material = 0x40000000;
constexpr std::uint32_t texture = 0x20000000;
constexpr std::uint32_t all = color | material | texture;
}  // namespace ownPalette

class FltFile {
public:
    explicit FltFile(int revision = 1540);

    int revision() const { return revision_; }
    std::string bytes() const;

    FltFile& units(FileUnits units);
    FltFile& unitMultiplier(int multiplier);

    template <class T>
    FltFile& putInHeader(std::size_t offset, const std::type_identity_t<T>& value) {
        header_.put<T>(offset, value);
        return *this;
    }

    /// Adds any record, or any bytes, to the palettes.
    FltFile& palette(const BigEndianBytes& bytes);

    /// Red, green and blue, from 0 to 255, of the first entries of the colour palette.
    FltFile& colors(const std::vector<std::array<int, 3>>& entries);
    /// The whole material palette, from index 0.
    FltFile& materials(const std::vector<FltMaterial>& entries);
    /// One record of the material palette, as revisions from 1510 have them.
    FltFile& material(int index, const FltMaterial& material);
    FltFile& texture(int index, std::string_view path);
    FltFile& textureMapping(int index, int type, const FltMatrix& matrix, bool warped = false);

    /// Adds any record, or any bytes, to the hierarchy.
    FltFile& raw(const BigEndianBytes& bytes);

    /// Adds a record of zeros but for the ID with which a bead begins.
    FltFile& bead(int opcode, std::size_t length, std::string_view name);

    /// Changes a field of the newest bead, face or raw record.
    template <class T>
    FltFile& put(std::size_t offset, const std::type_identity_t<T>& value) {
        body_.put<T>(newest_ + offset, value);
        return *this;
    }

    /// Cuts the newest bead, face or raw record, or the header, to its first `length` bytes.
    FltFile& cut(std::size_t length);
    FltFile& cutHeader(std::size_t length);

    FltFile& push() { return marker(10); }
    FltFile& pop() { return marker(11); }
    FltFile& pushSubface() { return marker(19); }
    FltFile& popSubface() { return marker(20); }

    FltFile& group(std::string_view name = "group", std::uint32_t flags = 0);
    FltFile& object(std::string_view name = "object", std::uint32_t flags = 0);
    FltFile& lod(std::string_view name, double near, double far, Point center = {},
                 double transition = 0);
    FltFile& dof(std::string_view name, const FltDof& dof = {});
    /// `masks` holds the words of one mask after another.
    FltFile& switchBead(std::string_view name, const std::vector<std::uint32_t>& masks,
                        int current = 0, int wordsPerMask = 1);
    FltFile& instanceDefinition(int number);
    FltFile& instanceReference(int number);
    FltFile& external(std::string_view path, std::uint32_t ownPalettes = ownPalette::all);

    FltFile& comment(std::string_view text);
    FltFile& longId(std::string_view name);
    FltFile& matrix(const FltMatrix& matrix);
    FltFile& translate(std::array<float, 3> by);
    FltFile& replicate(int count);
    FltFile& vector(std::array<float, 3> direction);
    /// An attribute block that ties the bead before it to the terrain, or, behind a face's
    /// vertices, one of those.
    FltFile& adapter(float zOffset, int vertex = -1);

    /// Vertices from here on stand behind their face, as whole numbers, and not in the palette.
    FltFile& inlineVertices(bool on = true);

    /// A whole face: its record, a push, its vertices and a pop.
    FltFile& face(const std::vector<FltVertex>& corners, const FltFace& face = {});

    /// The pieces of `face`, for those who put something between them.
    FltFile& faceRecord(const FltFace& face = {});
    FltFile& vertices(const std::vector<FltVertex>& corners);

    /// A whole light point, and its record alone.
    FltFile& lightPoint(const std::vector<FltVertex>& lights, const FltLightPoint& point = {});
    FltFile& lightPointRecord(const FltLightPoint& point = {});

    /// A whole CAT section, whose vertices go into the palette.
    FltFile& terrain(const Terrain& terrain, CatOptions options = {});

    /// The face (0,0,0) (1,0,0) (0,1,0), moved by `at`.
    FltFile& unitTriangle(Point at = {}, const FltFace& face = {});

    /// An object that holds one `unitTriangle`.
    FltFile& triangleObject(std::string_view name = "object", Point at = {});

private:
    /// Adds a record that `put` does not count as the newest.
    FltFile& ancillary(const BigEndianBytes& bytes);
    FltFile& marker(int opcode);

    /// Returns the vertex's offset in the palette.
    std::int32_t addToVertexPalette(const FltVertex& vertex);

    int revision_;
    bool inlineVertices_ = false;
    BigEndianBytes header_, palettes_, vertices_, body_;
    std::size_t newest_ = 0;
};

}  // namespace support
