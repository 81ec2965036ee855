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
};

/// By default a solid, unlit face without colour, material or texture.
struct FltFace {
    std::string_view name = "face";
    int drawType = 0;
    int lightMode = 0;
    std::optional<std::uint32_t> colorIndex{};
    int material = -1;
    int texture = -1;
    bool hidden = false;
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

    /// Vertices from here on stand behind their face, as whole numbers, and not in the palette.
    FltFile& inlineVertices(bool on = true);

    /// A whole face: its record, a push, its vertices and a pop.
    FltFile& face(const std::vector<FltVertex>& corners, const FltFace& face = {});

    /// The pieces of `face`, for those who put something between them.
    FltFile& faceRecord(const FltFace& face = {});
    FltFile& vertices(const std::vector<FltVertex>& corners);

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
