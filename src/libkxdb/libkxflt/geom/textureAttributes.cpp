/*
 * Reads the `.attr` file beside a texture and carries its settings over to the toolkit.
 * `GetTextureAttr` loads the raw block, `applyAttributes` decodes its fields through the code
 * tables, and `environmentMode` picks out the one setting that belongs to the environment rather
 * than the texture. A code that a table does not know becomes 0, which leaves the texture's
 * setting alone. `applyAttributes` has to set filters before splines, since the splines depend on
 * the filters found on the texture.
 */
#include "libkxflt/geom/textureAttributes.h"

#include <GL/gl.h>

#include <filesystem>
#include <fstream>
#include <span>

#include "kx/texEnv.h"
#include "libkxflt/common/record.h"
#include "libkxflt/palettes/tTable.h"

namespace flt {
namespace {

using Code = Field<std::int32_t>;

namespace attributeFile {
constexpr Code minFilter{28};
constexpr Code magFilter{32};
constexpr Code repetition{36};
constexpr Code repetitionS{40};
constexpr Code repetitionT{44};
constexpr Code environment{60};
constexpr Code internalFormat{128};
constexpr Code externalFormat{132};
constexpr Code hasSpline{172};
constexpr Field<std::array<float, 2>> splinePoints{176};
constexpr Field<float> splineClamp{240};
constexpr Code alphaMagFilter{244};
constexpr Code colorMagFilter{248};
constexpr Code isDetail{340};
constexpr Code detailSize{352};
}  // namespace attributeFile

// The toolkit's values, by the file's codes. A 0 sets nothing.
constexpr int minFilters[] = {
    KxFilterPoint,
    KxFilterBilinear,
    KxFilterMipmap,
    KxFilterMipmap | KxFilterPoint,
    KxFilterMipmap | KxFilterLinear,
    KxFilterMipmap | KxFilterBilinear,
    KxFilterMipmap | KxFilterTrilinear,
    0,
    KxFilterBicubic,
    KxFilterBilinear | KxFilterGreaterEqual,
    KxFilterBilinear | KxFilterLessEqual,
    KxFilterBicubic | KxFilterGreaterEqual,
    KxFilterBicubic | KxFilterLessEqual,
};
constexpr int magFilters[] = {
    KxFilterPoint,
    KxFilterBilinear,
    0,
    KxFilterBicubic,
    KxFilterSharpen,
    KxFilterDetail | KxFilterModulate,
    KxFilterDetail | KxFilterAdd,
    KxFilterBilinear | KxFilterGreaterEqual,
    KxFilterBilinear | KxFilterLessEqual,
    KxFilterBicubic | KxFilterGreaterEqual,
    KxFilterBicubic | KxFilterLessEqual,
};
constexpr int internalFormats[] = {
    0,
    GL_LUMINANCE12_ALPHA4,
    GL_LUMINANCE8_ALPHA8,
    GL_RGB5,
    GL_RGBA4,
    GL_LUMINANCE12_ALPHA12,
    GL_RGBA8,
    GL_RGBA12,
    GL_INTENSITY16,
    GL_RGB12,
};
constexpr int externalFormats[] = {0, GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT};
constexpr int repetitions[] = {KxWrapRepeat, KxWrapClamp, KxWrapSelect};
constexpr int environments[] = {KxTexEnvModulate, KxTexEnvBlend, KxTexEnvDecal};

constexpr int magSelectors[] = {KxTexMagnify, KxTexMagnifyAlpha, KxTexMagnifyColor};

/// A detail texture of this many texels across is at level 0.
constexpr int detailBaseLog2 = 6;

/// 0 for a code outside the table.
int decode(Fields file, Code field, std::span<const int> table) {
    // Both ends are checked because the code comes straight from the file. In `minFilters`, with
    // 13 entries, codes -1 and 13 give 0, as does the gap at 7.
    const int code = file.get(field);
    return code >= 0 && code < std::ssize(table) ? table[code] : 0;
}

/// 0 for a filter that is not set.
int filterOf(const kxTexture* texture, int selector) {
    // A value of -1 has every bit set and would pass any test for a filter flag, so it is turned
    // into 0.
    const int filter = kxGetTexFilter(texture, selector);
    return filter == KxTexUnset || filter == -1 ? 0 : filter;
}

void wvTexFilter(kxTexture* texture, int selector, Fields file, Code field) {
    // The minification and magnification codes are numbered differently: bicubic is 8 in one table
    // and 3 in the other.
    const int filter =
        selector == KxTexMinify ? decode(file, field, minFilters) : decode(file, field, magFilters);
    if (filter) kxTexFilter(texture, selector, filter);
}

void wvTexSpline(kxTexture* texture, int selector, Fields file) {
    const int filter = filterOf(texture, selector);
    if (!file.get(attributeFile::hasSpline) || !(filter & (KxFilterSharpen | KxFilterDetail))) {
        return;
    }
    std::array<kxVec2, 4> points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [x, y] = file.get(attributeFile::splinePoints.at(i));
        // The first point always counts, later ones only with x above 0. A missing point repeats
        // the one before, so x values 0, 1, 0, 0 make the last two copies of the second. If the
        // second is missing, no spline is set.
        const bool isGiven = i == 0 || x > 0;
        if (i == 1 && !isGiven) return;
        points[i] = isGiven ? kxVec2{x, y} : points[i - 1];
    }
    // Sharpen wins if the filter has both flags.
    kxTexSpline(texture, filter & KxFilterSharpen ? KxSplineSharpen : KxSplineDetail, points,
                file.get(attributeFile::splineClamp));
}

void wvTexFormat(kxTexture* texture, Fields file) {
    if (const int format = decode(file, attributeFile::internalFormat, internalFormats)) {
        kxTexFormat(texture, KxTexInternalFormat, format);
    }
    if (const int format = decode(file, attributeFile::externalFormat, externalFormats)) {
        kxTexFormat(texture, KxTexExternalFormat, format);
    }
}

void wvTexRepeat(kxTexture* texture, int selector, Fields file, Code field) {
    if (const int how = decode(file, field, repetitions)) kxTexRepeat(texture, selector, how);
}

int detailLevel(int size) {
    // Size 64 is level 0, 512 is 9 - 6 = 3 and 32 is -1. Fractions are cut towards zero, so 100 is
    // level 0 too. The logarithm needs a positive size; others are passed on unchanged.
    return size > 0 ? static_cast<int>(std::log2(size) - detailBaseLog2) : size;
}

}  // namespace

const char* GetTextureAttr(const char* path) {
    const std::string name = std::string(path) + ".attr";
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error)) return nullptr;
    std::ifstream file(name, std::ios::binary);
    if (!file) return nullptr;

    static std::array<char, textureAttributesSize> block;
    // The block is shared by all calls, so a file shorter than it would otherwise leave bytes of
    // the previous texture at the end.
    block.fill(0);
    file.read(block.data(), block.size());
    return block.data();
}

void applyAttributes(kxTexture* texture, const char* attributes) {
    const Fields file(attributes, textureAttributesSize);
    wvTexFilter(texture, KxTexMinify, file, attributeFile::minFilter);
    wvTexFilter(texture, KxTexMagnify, file, attributeFile::magFilter);
    wvTexFilter(texture, KxTexMagnifyAlpha, file, attributeFile::alphaMagFilter);
    wvTexFilter(texture, KxTexMagnifyColor, file, attributeFile::colorMagFilter);
    for (const int selector : magSelectors) wvTexSpline(texture, selector, file);
    wvTexFormat(texture, file);
    // The common setting goes first so that S and T can override it. A code of 3 for S is outside
    // the table and keeps the common one.
    wvTexRepeat(texture, KxTexWrapBoth, file, attributeFile::repetition);
    wvTexRepeat(texture, KxTexWrapS, file, attributeFile::repetitionS);
    wvTexRepeat(texture, KxTexWrapT, file, attributeFile::repetitionT);

    // A detail texture carries its level, for whichever texture comes to use it.
    if (file.get(attributeFile::isDetail)) {
        kxTexDetail(texture, detailLevel(file.get(attributeFile::detailSize)), nullptr);
    }
}

int environmentMode(const char* attributes) {
    const Fields file(attributes, attributes ? textureAttributesSize : 0);
    const int mode = decode(file, attributeFile::environment, environments);
    // A code above 2 is unknown and falls back to modulate.
    return mode ? mode : KxTexEnvModulate;
}

bool HasDetailMagFilter(const kxTexture* texture) {
    return std::ranges::any_of(
        magSelectors, [&](int selector) { return filterOf(texture, selector) & KxFilterDetail; });
}

}  // namespace flt
