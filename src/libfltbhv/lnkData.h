// A value on its way along an arc.
#pragma once

#include <cstdint>

#include "base/export.h"

enum LnkDataType : std::int32_t {
    LnkByte = 1,
    LnkShort = 2,
    LnkInt = 3,
    LnkFloat = 4,
    LnkDouble = 5,
    LnkString = 6,
};

struct LnkData {
    LnkDataType type;
    union {
        std::uint8_t asByte;
        std::int16_t asShort;
        std::int32_t asInt;
        float asFloat;
        double asDouble;
        const char* asString;
    };
};

KX_API void LNK_SetDataFloat(LnkData* data, float value);
/// The data must be a float.
KX_API float LNK_GetDataFloat(const LnkData* data);

namespace lnk {

LnkData fromDouble(double value);

/// 0 for a string that holds no number, and for an unknown type.
double toDouble(const LnkData& data);

/// A string that this makes lasts until it makes the next one.
void CastDataValue(LnkDataType type, LnkData* data);

}  // namespace lnk
