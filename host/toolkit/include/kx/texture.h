#pragma once

#include <cstdint>
#include <string_view>

#include "kx/object.h"
#include "kx/vector.h"

enum KxTexFilterSelector : int {
    KxTexMagnify = 1,
    KxTexMinify = 2,
    KxTexMagnifyColor = 5,
    KxTexMagnifyAlpha = 9,
};

/// A filter is a sum of these.
enum KxTexFilterBit : int {
    KxFilterMipmap = 0x10,
    KxFilterSharpen = 0x20,
    KxFilterDetail = 0x40,
    KxFilterBicubic = 0x80,
    KxFilterAdd = 0x100,
    KxFilterModulate = 0x200,
    KxFilterLessEqual = 0x400,
    KxFilterGreaterEqual = 0x800,
    KxFilterPoint = 0x1000,
    KxFilterLinear = 0x2000,
    KxFilterBilinear = 0x4000,
    KxFilterTrilinear = 0x8000,
};

/// What a filter, format or repetition reads as until it is set.
inline constexpr int KxTexUnset = 0x7fff;

/// The formats themselves are OpenGL's.
enum KxTexFormatSelector : int { KxTexInternalFormat = 1, KxTexExternalFormat = 2 };

enum KxTexRepeatSelector : int { KxTexWrapBoth = 0x300, KxTexWrapS = 0x2802, KxTexWrapT = 0x2803 };
enum KxTexRepetition : int { KxWrapSelect = 0x303, KxWrapClamp = 0x2900, KxWrapRepeat = 0x2901 };

enum KxTexSplineType : int { KxSplineSharpen = 2, KxSplineDetail = 3 };

class kxTexture;

namespace kx {

/// Texels are interleaved bytes, from the bottom row up, and each row is padded to 4 bytes.
struct ImageShape {
    int components = 0;
    int width = 0;
    int height = 0;
    int depth = 0;

    std::size_t rowBytes() const { return (std::size_t(width) * components + 3) / 4 * 4; }
};

struct Spline {
    std::array<kxVec2, 4> points{};
    float clamp = 0;

    bool operator==(const Spline&) const = default;
};

struct KX_CLASS TextureSettings {
    String name;
    Table<int> filters;
    Table<int> formats;
    Table<int> repetitions;
    Table<Spline> splines;
    int detailLevel = 0;
    Ref<kxTexture> detail;
    Hold image;
    ImageShape shape;

    /// The image is known by the name, and is not compared.
    bool operator==(const TextureSettings& other) const;
};

}  // namespace kx

/// It holds a reference to its image and to its detail texture. What a setter replaces is released
/// but not freed.
class KX_CLASS kxTexture : public kx::ValueObject<kx::TextureSettings> {
public:
    static kxType* getClassType();

    kxTexture() : ValueObject(getClassType()) {}
    ~kxTexture() override;

    void setName(std::string_view name) { settings.name = name; }
    /// Never null.
    const char* getName() const { return settings.name.c_str(); }

    /// Reads an image of the .rgb family from the search path; 0, with no image, when it is missing
    /// or damaged. Either way the texture is named `path`.
    int loadFile(const char* path);

    void setImage(std::uint8_t* texels, const kx::ImageShape& shape);
    /// Null, with a shape of zeros, when there is no image. `shape` may be null.
    std::uint8_t* getImage(kx::ImageShape* shape) const;
};

inline kxType* kxGetTexClassType() {
    return kxTexture::getClassType();
}
inline kxTexture* kxNewTex(void* arena) {
    return new (arena) kxTexture;
}
inline void kxTexName(kxTexture* texture, std::string_view name) {
    texture->setName(name);
}
inline const char* kxGetTexName(const kxTexture* texture) {
    return texture->getName();
}
inline int kxLoadTexFile(kxTexture* texture, const char* path) {
    return texture->loadFile(path);
}
inline void kxTexImage(kxTexture* texture, std::uint8_t* texels, const kx::ImageShape& shape) {
    texture->setImage(texels, shape);
}
inline std::uint8_t* kxGetTexImage(const kxTexture* texture, kx::ImageShape* shape) {
    return texture->getImage(shape);
}
inline void kxTexFilter(kxTexture* texture, int selector, int filter) {
    texture->settings.filters[selector] = filter;
}
inline int kxGetTexFilter(const kxTexture* texture, int selector) {
    return texture->settings.filters.get(selector, KxTexUnset);
}
inline void kxTexFormat(kxTexture* texture, int selector, int format) {
    texture->settings.formats[selector] = format;
}
inline int kxGetTexFormat(const kxTexture* texture, int selector) {
    return texture->settings.formats.get(selector, KxTexUnset);
}
inline void kxTexRepeat(kxTexture* texture, int selector, int repetition) {
    texture->settings.repetitions[selector] = repetition;
}
inline int kxGetTexRepeat(const kxTexture* texture, int selector) {
    return texture->settings.repetitions.get(selector, KxTexUnset);
}
inline void kxTexSpline(kxTexture* texture, int type, const std::array<kxVec2, 4>& points,
                        float clamp) {
    texture->settings.splines[type] = {points, clamp};
}
inline void kxTexDetail(kxTexture* texture, int level, kxTexture* detail) {
    texture->settings.detailLevel = level;
    texture->settings.detail.replace(detail);
}
/// The level.
inline int kxGetTexDetail(const kxTexture* texture) {
    return texture->settings.detailLevel;
}
inline kxTexture* kxGetTexDetailTex(const kxTexture* texture) {
    return texture->settings.detail.get();
}
