/*
 * Turns the colour values of faces and vertices into float components. When a palette record is
 * met, wvConvColorTable stores the palette in the current file with the converter that fits its
 * format revision. Later lookups go through that converter, and a cache holds the last result.
 * Packed colours need no palette and bypass both. The current file and the cache are globals, so
 * lookups depend on which file is being converted.
 */
#include "libkxflt/palettes/cTable.h"

#include <algorithm>
#include <array>

#include "libkxflt/common/gc.h"
#include "libkxflt/common/record.h"
#include "libkxflt/common/settings.h"
#include "libkxflt/common/wvFile.h"

namespace flt {
namespace {

namespace palette14_1 {
constexpr Field<std::array<std::int16_t, 3>> colors{4};
constexpr Field<std::array<std::int16_t, 3>> fixedColors{196};  ///< these have no intensities
// Indices below this have a colour number in the bits above the intensity, which gives 4096 / 128
// = 32 colours. At 6 bytes each from offset 4, they end at 196, where the fixed colours start.
constexpr unsigned firstFixedIndex = 4096;
}  // namespace palette14_1

namespace packedPalette {
constexpr Field<std::uint32_t> colors{132};
constexpr unsigned maxEntries = 1024;
}  // namespace packedPalette

// Index 1000 means colour 1000 >> 7 = 7 at intensity 1000 & 127 = 104.
constexpr int intensityBits = 7;
constexpr unsigned fullIntensity = 127;

/// Neighbouring faces and vertices mostly have the same colour.
struct ColorCache {
    // Null matches no palette, so an empty cache always misses.
    const char* LastColorTable = nullptr;
    int LastIndex = 0;
    std::array<float, 3> LastColor{};
} cache;

void makeWhite(float rgb[3]) {
    std::fill_n(rgb, 3, 1.0f);
}

/// Red is in the lowest byte, then come green, blue and alpha.
float packedComponent(std::uint32_t packed, int component) {
    // The shift binds before the mask. In 0xff0080ff red is 255 / 255 = 1, green 128 / 255 =
    // 0.502, blue 0 and alpha 1.
    return static_cast<float>(packed >> 8 * component & 0xff) / 255;
}

void packed2rgb(std::uint32_t packed, float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = packedComponent(packed, i);
}

void packed2rgba(std::uint32_t packed, float out[4]) {
    packed2rgb(packed, out);
    out[3] = packedComponent(packed, 3);
}

void convColorFrom14_1(const char* palette, float rgb[3], int index) {
    using namespace palette14_1;
    const Record record(palette);
    // Cut to 16 bits, so a negative index becomes a large one: -1 is looked up as 65535.
    const unsigned value = static_cast<std::uint16_t>(index);
    const bool isFixed = value >= firstFixedIndex;
    const auto entry =
        isFixed ? fixedColors.at(value - firstFixedIndex) : colors.at(value >> intensityBits);
    // An entry that the record holds in part keeps the components that it holds.
    if (!record.reaches(entry)) return makeWhite(rgb);

    // Both factors bring the result into 0 to 1. A component of 200 at intensity 64 gives 200 * 64
    // / 32385 = 0.395.
    const float factor =
        isFixed ? 1.0f / 255 : static_cast<float>(value & fullIntensity) / (255 * fullIntensity);
    const auto color = record.get(entry);
    for (int i = 0; i < 3; ++i) rgb[i] = color[i] * factor;
}

void convColorFrom15_1(const char* palette, float rgb[3], int index) {
    const Record record(palette);
    // As an unsigned number, a negative index gives a position far beyond maxEntries, and so
    // white.
    const auto value = static_cast<std::uint32_t>(index);
    const unsigned position = value >> intensityBits;
    const auto entry = packedPalette::colors.at(position);
    if (position >= packedPalette::maxEntries || !record.reaches(entry)) return makeWhite(rgb);

    packed2rgb(record.get(entry), rgb);
    const float intensity = static_cast<float>(value & fullIntensity) / fullIntensity;
    for (int i = 0; i < 3; ++i) rgb[i] *= intensity;
}

void convColorFrom14_2(const char* palette, float rgb[3], int index) {
    // Drops the sign extension of a 16-bit index: -32768 becomes 32768, which is position 256.
    convColorFrom15_1(palette, rgb, static_cast<std::uint16_t>(index));
}

ColorConverter converterFor(int formatRevision) {
    if (formatRevision < revision::v14_2) return convColorFrom14_1;
    return formatRevision < revision::v15_1 ? convColorFrom14_2 : convColorFrom15_1;
}

void lookUpColor(float rgb[3], int index) {
    // A file that borrows its colours need not have a palette record of its own.
    const WvFile* file = CurWvFile;
    // The owner's own converter is used below, since its palette may have another layout than this
    // file's revision suggests.
    if (file && !file->colorPalette) file = paletteOwner(CurWvFile, gc::color);
    if (!file || !file->colorPalette) return makeWhite(rgb);

    // The index alone is not enough, as the same index means another colour in another file's
    // palette.
    if (index != cache.LastIndex || file->colorPalette != cache.LastColorTable) {
        cache.LastColorTable = file->colorPalette;
        cache.LastIndex = index;
        file->convertColor(file->colorPalette, cache.LastColor.data(), index);
        // Done before the colour is kept, so a cache hit is already grey.
        if (settings.doMonochrome) wvRgb2MonoDestructive(cache.LastColor.data());
    }
    std::ranges::copy(cache.LastColor, rgb);
}

}  // namespace

kxVec4 colorOf(bool isPacked, std::uint32_t value, float alpha) {
    float rgba[4];
    wvConvColor(rgba, isPacked, static_cast<int>(value), alpha);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace flt

using namespace flt;

int wvConvColorTable(const char* record) {
    // The current file must be set before this is called.
    WvFile& file = *CurWvFile;
    if (const WvFile* owner = paletteOwner(&file, gc::color); owner != &file) {
        // Palette, revision and converter are taken together, because the converter must match the
        // layout of the record.
        file.colorPalette = owner->colorPalette;
        file.colorRevision = owner->colorRevision;
        file.convertColor = owner->convertColor;
    } else {
        file.colorPalette = record;
        file.colorRevision = file.formatRevision;
        file.convertColor = converterFor(file.formatRevision);
    }
    cache = {};  // the new palette may lie where a freed one did
    return 1;
}

void wvConvColor(float rgba[4], int isPacked, int value, float alpha) {
    if (isPacked) {
        packed2rgba(static_cast<std::uint32_t>(value), rgba);
        // This changes three components, so the packed alpha survives.
        if (settings.doMonochrome) wvRgb2MonoDestructive(rgba);
        return;
    }
    lookUpColor(rgba, value);
    rgba[3] = alpha;
}

void wvRgb2MonoDestructive(float rgb[3]) {
    // The sum is complete before the first component is overwritten. The weights add up to 1, so
    // white stays white, and pure red becomes 0.3.
    std::fill_n(rgb, 3, static_cast<float>(0.3 * rgb[0] + 0.59 * rgb[1] + 0.11 * rgb[2]));
}
