/*
 * Converts a tagged value from one type to another by way of double, which holds each of the
 * numeric types here exactly.
 */
#include "libfltbhv/lnkData.h"

#include <cstdio>
#include <cstdlib>

#include "base/saturate.h"

void LNK_SetDataFloat(LnkData* data, float value) {
    data->type = LnkFloat;
    data->asFloat = value;
}

float LNK_GetDataFloat(const LnkData* data) {
    return data->asFloat;
}

namespace lnk {
namespace {

const char* toSharedString(double value) {
    // A sign, 309 digits, the point, six decimals and the terminator make 318 bytes.
    static char text[320];  // the largest double has 309 digits before the point
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

}  // namespace

LnkData fromDouble(double value) {
    LnkData data{};
    data.type = LnkDouble;
    data.asDouble = value;
    return data;
}

double toDouble(const LnkData& data) {
    switch (data.type) {
        case LnkByte: return data.asByte;
        case LnkShort: return data.asShort;
        case LnkInt: return data.asInt;
        case LnkFloat: return data.asFloat;
        case LnkDouble: return data.asDouble;
        // strtod stops at the first character that does not fit, so "12ab" gives 12.
        case LnkString: return data.asString ? std::strtod(data.asString, nullptr) : 0;
    }
    return 0;
}

void CastDataValue(LnkDataType type, LnkData* data) {
    if (!data || data->type == type) return;
    // Must be read before anything is written, as the members of the union share their storage.
    const double value = toDouble(*data);
    data->type = type;
    switch (type) {
        // Saturation is to a wider type, and the cast then keeps the low 8 bits: 300 becomes 44.
        case LnkByte: data->asByte = static_cast<std::uint8_t>(saturate(value)); break;
        case LnkShort: data->asShort = static_cast<std::int16_t>(saturate(value)); break;
        case LnkInt: data->asInt = saturate(value); break;
        case LnkFloat: data->asFloat = static_cast<float>(value); break;
        case LnkDouble: data->asDouble = value; break;
        case LnkString: data->asString = toSharedString(value); break;
    }
}

}  // namespace lnk
