// What the node callback is given. Each record is a block of toolkit memory made for the one call,
// with numbers in the machine's order. Lengths are in the units asked for unless a comment says
// otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "kx/matrix.h"

class kxSCS;

namespace flt::callback {

/// The opcodes that the node callback gets, each with its node and its data.
enum Opcode : int {
    header = 1,         ///< the file's group, `HEADERcb`
    group = 2,          ///< the group, sequence or layer, `GROUPcb`
    lod = 3,            ///< the LOD, `LODcb`
    object = 4,         ///< the group or SCS, `OBJcb`
    push = 10,          ///< no node, no data
    pop = 11,           ///< no node, no data
    dof = 13,           ///< the DCS, `DOFcb`
    eyepoints = 65,     ///< no node, `EYEcb`
    sound = 91,         ///< the group or SCS, `SOUNDcb`
    roadPath = 92,      ///< the group or SCS, no data
    text = 95,          ///< the DCS, `TEXTcb`
    switchBead = 96,    ///< the switch, `SWITCHcb`
    clipRegion = 98,    ///< the DCS, `CLIPPLANEcb`
    lightSource = 102,  ///< the light source, `LIGHTSRCcb`
    cleanNode = 1000,   ///< a node about to be cleaned away, and a lent int: 0 there keeps the node
    clone = 1001,       ///< the clone that an instance or a repeated reference gets, no data
};

}  // namespace flt::callback

struct COMMENTcb {
    std::int32_t length;  ///< of the text in the file, padding included
    char* text;           ///< a block of its own; always ends in a NUL
};

struct HEADERcb {
    std::int32_t formatRevision;
    std::int32_t editRevision;
    char dateTime[32];  ///< as in the file: it may fill the field
    std::int32_t flags;
    std::int16_t unitMultiplier;
    std::uint8_t textureWhite;
    std::uint8_t coordinateUnits;
    std::int16_t vertexStorage;
    std::int32_t databaseOrigin;
    double southwestX, southwestY, deltaX, deltaY;  ///< in the file's units

    /// The first six and the last two are the angles of `degrees`, with 2^30 to the full circle.
    /// The seventh is the projection.
    std::int32_t words[13];

    /// Latitude and longitude of the southwest corner, the northeast corner and the origin, then
    /// the upper and lower Lambert latitudes.
    double degrees[8];
};

struct GROUPcb {
    std::int32_t flags;
    std::int16_t relativePriority;
    std::int16_t significance;
    std::int16_t specialEffect1, specialEffect2;
    kxSCS* node;  ///< made for the bead's matrix, or null
};

struct OBJcb {
    std::int32_t flags;
    std::int16_t relativePriority;
    std::uint16_t transparency;
    std::int16_t significance;
    std::int16_t specialEffect1, specialEffect2;
};

struct LODcb {
    std::int32_t flags;
    std::int32_t switchIn, switchOut;  ///< in the file's units
    std::int16_t specialEffect1, specialEffect2;
    kxVec3 center;
    kxSCS* node;  ///< made for the bead's matrix, or null
};

struct DOFcb {
    struct Range {
        float minimum, current, maximum;
    };

    Range translation[3];  ///< x, y, z
    Range rotation[3];     ///< pitch, roll, yaw: degrees about x, y, z
    Range scale[3];        ///< x, y, z
    kxMatrix first;        ///< into the local frame
    kxMatrix second;       ///< and back
    kxVec3 origin;
    float translationIncrement[3];
    float rotationIncrement[3];
    float scaleIncrement[3];
    std::uint32_t flags;  ///< which of the nine ranges are limits, in their order from bit 31 down
};

/// Both kinds of degree-of-freedom record give the same layout.
using DOFFLOATcb = DOFcb;

/// Followed in its block by the masks.
struct SWITCHcb {
    std::int32_t wordsPerMask;
    std::int32_t maskCount;  ///< no more than the record holds
    std::int32_t currentMask;
    kxSCS* node;  ///< made for the bead's matrix, or null

    /// Mask after mask. Bit k % 32 of a mask's word k / 32 selects child k.
    std::span<std::uint32_t> maskWords() {
        return {reinterpret_cast<std::uint32_t*>(this + 1),
                static_cast<std::size_t>(wordsPerMask) * static_cast<std::size_t>(maskCount)};
    }
};

struct TEXTcb {
    std::int32_t justification;
    std::int32_t color, alternateColor;
    std::int32_t material;
    std::int32_t maxCharacters;
    kxVec3d lowerLeft, upperRight;  ///< in the file's units
    char fontName[120];
    std::int32_t drawVertical, drawItalic, drawBold, drawUnderline;
    std::int32_t lineStyle;
};

struct SOUNDcb {
    std::uint32_t flags;
    float priority;
    std::int32_t paletteIndex;
    float amplitude;
    kxVec3 direction;
    float width;
    float pitchBend;
    float falloff;
    kxVec3d offset;
    char path[256];  ///< empty when the sound's file is not found
};

struct CLIPPLANEcb {
    static constexpr int planeCount = 5;

    std::uint8_t enable[planeCount];
    double planes[planeCount][4];  ///< a, b, c, d; zeros where not enabled
};

struct LIGHTSRCcb {
    std::int32_t paletteIndex;
    std::int32_t global;
    kxSCS* node;  ///< made for the bead's matrix, or null
};

struct EYEcb {
    struct Eyepoint {
        kxVec3d rotationCenter;  ///< in the file's units, like every length here
        float yaw, pitch, roll;
        kxMatrix rotation;
        float fieldOfView, scale, nearClip, farClip;
        kxMatrix flyThrough;
        kxVec3 position;
        float flyThroughYaw, flyThroughPitch;
        kxVec3 direction;
        std::int32_t noFlyThrough;
        std::int32_t valid;
        double unitMultiplier;  ///< from the file's units to those asked for
    };

    Eyepoint entries[10];
};
