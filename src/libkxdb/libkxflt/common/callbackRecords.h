// What the node callback is given. Each record is a block of toolkit memory made for the one call,
// with numbers in the machine's order. Lengths are in the units asked for unless a comment says
// otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class kxNode;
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
    float center[3];
    kxSCS* node;  ///< made for the bead's matrix, or null
};

struct DOFcb {
    struct Range {
        float minimum, current, maximum;
    };

    Range translation[3];  ///< x, y, z
    Range rotation[3];     ///< pitch, roll, yaw: degrees about x, y, z
    Range scale[3];        ///< x, y, z
    float first[4][4];     ///< into the local frame
    float second[4][4];    ///< and back
    float origin[3];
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
    double lowerLeft[3], upperRight[3];  ///< in the file's units
    char fontName[120];
    std::int32_t drawVertical, drawItalic, drawBold, drawUnderline;
    std::int32_t lineStyle;
};

struct SOUNDcb {
    std::uint32_t flags;
    float priority;
    std::int32_t paletteIndex;
    float amplitude;
    float direction[3];
    float width;
    float pitchBend;
    float falloff;
    double offset[3];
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
        double rotationCenter[3];  ///< in the file's units, like every length here
        float yaw, pitch, roll;
        float rotation[4][4];
        float fieldOfView, scale, nearClip, farClip;
        float flyThrough[4][4];
        float position[3];
        float flyThroughYaw, flyThroughPitch;
        float direction[3];
        std::int32_t noFlyThrough;
        std::int32_t valid;
        double unitMultiplier;  ///< from the file's units to those asked for
    };

    Eyepoint entries[10];
};
